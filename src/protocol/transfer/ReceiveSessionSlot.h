#pragma once

#include <functional>
#include <optional>

#include "core/records/ReceiveSessionState.h"

// Where the one incoming session is kept: in the running server's state, so that it goes when the
// server goes. The composition root gives it.
struct ReceiveSessionSlot
{
    // The session; none also while no server runs.
    std::function<std::optional<ReceiveSessionState>()> read;
    // Replaces the session (none clears it); false when no server runs to keep it.
    std::function<bool(const std::optional<ReceiveSessionState> &session)> write;
};
