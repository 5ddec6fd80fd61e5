#pragma once

#include <QString>

#include "protocol/capture/CaptureFailure.h"

// "<name>: <reason>", with the failure's text after the reason when it has one.
inline QString describe(const QString &name, const CaptureFailure &failure)
{
    QString reason;
    switch (failure.reason) {
    case CaptureFailure::Reason::notPaired:
        reason = QStringLiteral("notPaired");
        break;
    case CaptureFailure::Reason::permissionMissing:
        reason = QStringLiteral("permissionMissing");
        break;
    case CaptureFailure::Reason::busy:
        reason = QStringLiteral("busy");
        break;
    case CaptureFailure::Reason::offline:
        reason = QStringLiteral("offline");
        break;
    case CaptureFailure::Reason::captureFailed:
        reason = QStringLiteral("captureFailed");
        break;
    case CaptureFailure::Reason::failed:
        reason = QStringLiteral("failed");
        break;
    }
    return name + QStringLiteral(": ") + reason
        + (failure.detail.isEmpty() ? QString() : QLatin1Char(' ') + failure.detail);
}
