#pragma once

#include <chrono>
#include <memory>

#include "protocol/server/RateLimiter.h"
#include "protocol/server/ServerContext.h"

class IncomingTransfer;

// What the route handlers share across every start and stop of the server, for the life of the
// process: the server context, the per-caller rate limiters and the incoming transfer. So a
// caller's buckets, and the incoming session's lock and watchdog, continue across restarts.
class RequestHandlers
{
public:
    explicit RequestHandlers(
        ServerContext context, RateLimiter::Clock clock = &std::chrono::steady_clock::now);
    ~RequestHandlers();
    RequestHandlers(const RequestHandlers &) = delete;
    RequestHandlers &operator=(const RequestHandlers &) = delete;

    ServerContext &context() { return m_context; }
    const ServerParts &parts() const { return m_context.parts(); }

    RateLimiter &infoLimiter() { return m_infoLimiter; }
    RateLimiter &pairLimiter() { return m_pairLimiter; }
    // Shared by the capture and pre-upload routes.
    RateLimiter &transferLimiter() { return m_transferLimiter; }

    // The incoming transfer behind the transfer routes, installed once by the composition root.
    void setIncomingTransfer(std::unique_ptr<IncomingTransfer> transfer);
    IncomingTransfer *incomingTransfer() const { return m_incomingTransfer.get(); }

private:
    ServerContext m_context;
    RateLimiter m_infoLimiter;
    RateLimiter m_pairLimiter;
    RateLimiter m_transferLimiter;
    std::unique_ptr<IncomingTransfer> m_incomingTransfer;
};
