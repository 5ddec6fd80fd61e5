#include "core/records/SendSessionState.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

SendSessionState SendSessionState::copyWith(const Changes &changes) const
{
    SendSessionState copy = *this;
    changes.remoteSessionId.applyTo(copy.remoteSessionId);
    applyReplacement(changes.status, copy.status);
    applyReplacement(changes.files, copy.files);
    changes.startTime.applyTo(copy.startTime);
    changes.endTime.applyTo(copy.endTime);
    changes.errorMessage.applyTo(copy.errorMessage);
    return copy;
}

QString SendSessionState::toString() const
{
    return RecordText(typeName)
        .field("sessionId", sessionId)
        .field("remoteSessionId", remoteSessionId)
        .field("status", status)
        .field("target", target)
        .field("files", files)
        .field("startTime", startTime)
        .field("endTime", endTime)
        .field("cancelToken", cancelToken)
        .field("errorMessage", errorMessage)
        .toString();
}

size_t qHash(const SendSessionState &session, size_t seed) noexcept
{
    return hashFields(seed, session.sessionId, session.remoteSessionId, session.status, session.target,
        session.files, session.startTime, session.endTime, session.cancelToken, session.errorMessage);
}
