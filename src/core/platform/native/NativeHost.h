#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/native/InterfaceAddress.h"
#include "core/platform/native/ScreenCapture.h"

// The calls the program makes on the system for what the toolkit lacks: screen capture, the
// clipboard image and the interface addresses (placing the window belongs to the screens:
// ui/desktop/WindowPlacement.h).
// Failures are NativeHostError exceptions whose text tells what went wrong; the callers decide
// what a failure means for them.
class NativeHost
{
public:
    // modeOrMonitor: a display index (0 = the first, in QGuiApplication::screens() order) or
    // captureWindowMode (-1) for the active window.
    QCoro::Task<void> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) const;
    void copyImage(const QString &imagePath) const;
    QList<InterfaceAddress> interfaceAddresses() const;
};
