#include "core/records/SessionStatus.h"

QString sessionStatusName(SessionStatus status)
{
    switch (status) {
    case SessionStatus::waiting:
        return QStringLiteral("waiting");
    case SessionStatus::recipientBusy:
        return QStringLiteral("recipientBusy");
    case SessionStatus::declined:
        return QStringLiteral("declined");
    case SessionStatus::sending:
        return QStringLiteral("sending");
    case SessionStatus::finished:
        return QStringLiteral("finished");
    case SessionStatus::finishedWithErrors:
        return QStringLiteral("finishedWithErrors");
    case SessionStatus::canceledByReceiver:
        return QStringLiteral("canceledByReceiver");
    }
    return QString();
}

QString toText(SessionStatus status)
{
    return QStringLiteral("SessionStatus.") + sessionStatusName(status);
}
