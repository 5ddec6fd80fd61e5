#include "core/records/ServerState.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

ServerState ServerState::copyWith(const Changes &changes) const
{
    ServerState copy = *this;
    changes.session.applyTo(copy.session);
    changes.pairFingerprint.applyTo(copy.pairFingerprint);
    changes.pairResponseHandler.applyTo(copy.pairResponseHandler);
    return copy;
}

QString ServerState::toString() const
{
    return RecordText(typeName)
        .field("httpServer", httpServer)
        .field("alias", alias)
        .field("port", port)
        .field("session", session)
        .field("pairFingerprint", pairFingerprint)
        .field("pairResponseHandler", pairResponseHandler)
        .toString();
}

size_t qHash(const ServerState &state, size_t seed) noexcept
{
    return hashFields(seed, state.httpServer, state.alias, state.port, state.session, state.pairFingerprint,
        state.pairResponseHandler);
}
