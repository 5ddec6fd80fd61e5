#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "../support/PictureDifference.h"
#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/ScreenCapture.h"

// Runs a capture to its end and gives its error text, empty on success.
inline QString captureError(const QString &path, bool includeCursor, int modeOrMonitor)
{
    auto run = [](QString path, bool includeCursor, int modeOrMonitor) -> QCoro::Task<QString> {
        try {
            co_await captureScreen(path, includeCursor, modeOrMonitor);
            co_return QString();
        } catch (const NativeHostError &error) {
            co_return error.message();
        } catch (const std::exception &error) {
            co_return QStringLiteral("unexpected exception: %1").arg(QString::fromUtf8(error.what()));
        }
    };
    return QCoro::waitFor(run(path, includeCursor, modeOrMonitor));
}
