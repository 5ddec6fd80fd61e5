#include "core/records/ReceiveSessionState.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

ReceiveSessionState ReceiveSessionState::copyWith(const Changes &changes) const
{
    ReceiveSessionState copy = *this;
    applyReplacement(changes.status, copy.status);
    applyReplacement(changes.files, copy.files);
    changes.startTime.applyTo(copy.startTime);
    changes.endTime.applyTo(copy.endTime);
    changes.responseHandler.applyTo(copy.responseHandler);
    return copy;
}

QString ReceiveSessionState::toString() const
{
    return RecordText(typeName)
        .field("sessionId", sessionId)
        .field("status", status)
        .field("sender", sender)
        .field("files", files)
        .field("startTime", startTime)
        .field("endTime", endTime)
        .field("destinationDirectory", destinationDirectory)
        .field("responseHandler", responseHandler)
        .toString();
}

size_t qHash(const ReceiveSessionState &session, size_t seed) noexcept
{
    return hashFields(seed, session.sessionId, session.status, session.sender, session.files,
        session.startTime, session.endTime, session.destinationDirectory, session.responseHandler);
}
