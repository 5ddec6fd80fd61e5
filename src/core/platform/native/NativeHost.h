#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include "core/platform/native/InterfaceAddress.h"
#include "core/platform/native/ScreenCapture.h"

// The calls the program makes on the system for what the toolkit lacks: screen capture, the
// clipboard image, placing and asking about the program's window, and the interface addresses.
// Failures are NativeHostError exceptions whose text tells what went wrong; the callers decide
// what a failure means for them.
class NativeHost
{
public:
    explicit NativeHost(QWindow *window = nullptr);

    // The program's main window, used by centerWindow and isAppWindowOnTop.
    void setWindow(QWindow *window);
    QWindow *window() const;

    // modeOrMonitor: a display index (0 = the first, in QGuiApplication::screens() order) or
    // captureWindowMode (-1) for the active window.
    QCoro::Task<void> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) const;
    void copyImage(const QString &imagePath) const;
    void centerWindow() const;
    bool isAppWindowOnTop() const;
    QList<InterfaceAddress> interfaceAddresses() const;

private:
    QPointer<QWindow> m_window;
};
