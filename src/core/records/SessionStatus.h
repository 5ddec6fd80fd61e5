#pragma once

#include <QString>

// The state of a whole transfer session. Never written to JSON.
enum class SessionStatus {
    waiting,
    recipientBusy,
    declined,
    sending,
    finished,
    finishedWithErrors,
    canceledByReceiver
};

QString sessionStatusName(SessionStatus status);
// "SessionStatus.finishedWithErrors"
QString toText(SessionStatus status);
