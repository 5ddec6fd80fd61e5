#pragma once

#include <functional>
#include <optional>

#include "core/records/ServerState.h"
#include "protocol/server/ServerParts.h"
#include "protocol/transfer/ReceiveSessionSlot.h"

class ServerNotifier;

// What the route handlers may do with the server's state: read it and replace it through one
// updater. Lives as long as the ServerNotifier that made it.
class ServerContext
{
public:
    ServerContext(const ServerParts &parts, ServerNotifier &notifier);

    const ServerParts &parts() const { return m_parts; }
    ServerNotifier &notifier() const { return m_notifier; }

    // The running server's state; throws std::logic_error when no server runs.
    ServerState state() const;
    std::optional<ServerState> stateOrNone() const;
    // Applies `change` to the current state and makes the result the state; returns it. With no
    // server running nothing changes and nothing is returned.
    std::optional<ServerState> update(const std::function<ServerState(const ServerState &)> &change) const;

    // The incoming transfer session, or nothing (also while no server runs).
    std::optional<ReceiveSessionState> currentSession() const;
    // The server's state as the place of the incoming session.
    ReceiveSessionSlot receiveSessionSlot() const;

private:
    const ServerParts &m_parts;
    ServerNotifier &m_notifier;
};
