#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/records/ReceiveSessionState.h"
#include "protocol/server/RateLimiter.h"
#include "protocol/server/SerialQueue.h"
#include "protocol/server/ServerContext.h"

// What the route handlers share across every start and stop of the server, for the life of the
// process: the server context, the per-caller rate limiters and the serial lock of the incoming
// transfer session. So a caller's buckets continue across restarts.
class RequestHandlers
{
public:
    explicit RequestHandlers(
        ServerContext context, RateLimiter::Clock clock = &std::chrono::steady_clock::now);
    RequestHandlers(const RequestHandlers &) = delete;
    RequestHandlers &operator=(const RequestHandlers &) = delete;

    ServerContext &context() { return m_context; }
    const ServerParts &parts() const { return m_context.parts(); }

    RateLimiter &infoLimiter() { return m_infoLimiter; }
    RateLimiter &pairLimiter() { return m_pairLimiter; }
    // Shared by the capture and pre-upload routes.
    RateLimiter &transferLimiter() { return m_transferLimiter; }

    // Runs a reader-and-writer of the incoming session after every job submitted before it has
    // finished. The job gets the session as it is when the job starts.
    template <typename T>
    QCoro::Task<T> runSerialized(std::function<QCoro::Task<T>(std::optional<ReceiveSessionState>)> job)
    {
        return m_serialLock.run<T>([this, job = std::move(job)] { return job(m_context.currentSession()); });
    }

    bool isSerialLockIdle() const { return m_serialLock.isIdle(); }

private:
    ServerContext m_context;
    SerialQueue m_serialLock;
    RateLimiter m_infoLimiter;
    RateLimiter m_pairLimiter;
    RateLimiter m_transferLimiter;
};
