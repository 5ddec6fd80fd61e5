#include "protocol/transfer/ReceiveWatchdog.h"

ReceiveWatchdog::ReceiveWatchdog(std::function<void(const QString &sessionId)> onIdle, Clock clock,
    std::chrono::milliseconds checkInterval)
    : m_onIdle(std::move(onIdle))
    , m_clock(std::move(clock))
{
    m_timer.setInterval(checkInterval);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
}

void ReceiveWatchdog::touch(const QString &sessionId)
{
    m_watched = sessionId;
    m_lastActivity = m_clock();
    if (!m_timer.isActive())
        m_timer.start();
}

void ReceiveWatchdog::stop(const QString &sessionId)
{
    if (m_watched != sessionId)
        return;
    m_watched.reset();
    m_lastActivity.reset();
    m_timer.stop();
}

void ReceiveWatchdog::check()
{
    if (!m_watched || !m_lastActivity)
        return;
    if (m_clock() - *m_lastActivity >= kIdleLimit)
        m_onIdle(*m_watched);
}
