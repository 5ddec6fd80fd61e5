#include "discovery/BoundedTaskPool.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/logging/Loggers.h"

BoundedTaskPoolCore::BoundedTaskPoolCore(int limit)
    : m_limit(std::max(1, limit))
{ }

BoundedTaskPoolCore::~BoundedTaskPoolCore() = default;

void BoundedTaskPoolCore::workerStarted()
{
    ++m_running;
    m_peakRunning = std::max(m_peakRunning, m_running);
}

void BoundedTaskPoolCore::workerStopped()
{
    --m_running;
    if (m_cancelled || m_running == 0)
        close();
}

void BoundedTaskPoolCore::markCancelled()
{
    m_cancelled = true;
}

void BoundedTaskPoolCore::close()
{
    if (m_closed)
        return;
    m_closed = true;
    wakeReader();
}

void BoundedTaskPoolCore::wakeReader()
{
    if (const std::coroutine_handle<> reader = std::exchange(m_reader, {}))
        reader.resume();
}

void BoundedTaskPoolCore::reportTaskFailure(const std::exception_ptr &failure) const
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        qCWarning(lcNearbyDevices, "A pooled task failed: %s", error.what());
    } catch (...) {
        qCWarning(lcNearbyDevices, "A pooled task failed");
    }
}
