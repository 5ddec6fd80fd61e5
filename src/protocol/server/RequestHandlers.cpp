#include "protocol/server/RequestHandlers.h"

#include "protocol/transfer/IncomingTransfer.h"

RequestHandlers::RequestHandlers(ServerContext context, RateLimiter::Clock clock)
    : m_context(std::move(context))
    , m_infoLimiter(60, std::chrono::seconds(60), clock)
    , m_pairLimiter(10, std::chrono::seconds(60), clock)
    , m_transferLimiter(20, std::chrono::seconds(60), clock)
{ }

RequestHandlers::~RequestHandlers() = default;

void RequestHandlers::setIncomingTransfer(std::unique_ptr<IncomingTransfer> transfer)
{
    m_incomingTransfer = std::move(transfer);
}
