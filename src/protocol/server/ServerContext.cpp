#include "protocol/server/ServerContext.h"

#include <stdexcept>

#include "protocol/server/ServerNotifier.h"

ServerContext::ServerContext(const ServerParts &parts, ServerNotifier &notifier)
    : m_parts(parts)
    , m_notifier(notifier)
{ }

ServerState ServerContext::state() const
{
    const std::optional<ServerState> &state = m_notifier.state();
    if (!state)
        throw std::logic_error("No server is running");
    return *state;
}

std::optional<ServerState> ServerContext::stateOrNone() const
{
    return m_notifier.state();
}

std::optional<ServerState> ServerContext::update(
    const std::function<ServerState(const ServerState &)> &change) const
{
    if (!m_notifier.state())
        return std::nullopt;
    ServerState next = change(*m_notifier.state());
    m_notifier.setState(next);
    return next;
}

std::optional<ReceiveSessionState> ServerContext::currentSession() const
{
    const std::optional<ServerState> &state = m_notifier.state();
    return state ? state->session : std::nullopt;
}

ReceiveSessionSlot ServerContext::receiveSessionSlot() const
{
    return ReceiveSessionSlot {
        .read = [context = *this] { return context.currentSession(); },
        .write =
            [context = *this](const std::optional<ReceiveSessionState> &session) {
                return context
                    .update([&](const ServerState &state) { return state.copyWith({ .session = session }); })
                    .has_value();
            },
    };
}
