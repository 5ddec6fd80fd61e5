#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>

#include "core/async/Lifetime.h"
#include "protocol/capture/CaptureFailure.h"
#include "protocol/capture/CaptureWindow.h"
#include "protocol/capture/NativeCaptureScreen.h"

class CaptureNames;
class GalleryNotifier;
class SettingsNotifier;

// The capture of this device from the capture page: the window steps aside, the picture goes
// into the gallery, and it is reported (captured()) like a received one, or its failure is.
class LocalCapture : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        SettingsNotifier &settings;
        GalleryNotifier &gallery;
        CaptureNames &names;
    };

    LocalCapture(Parts parts, NativeCapture capture = nativeCaptureScreen, QObject *parent = nullptr);

    // The window that steps aside while the picture is taken; the screens set it while they are
    // up and clear it when they go.
    void setWindow(CaptureWindow window);

    // Captures the display `display` (none: the first) for captureMode 0, or the active window for
    // captureMode 1. Completes when the picture is stored and reported, or the failure is.
    QCoro::Task<void> captureThisDevice(qint64 captureMode, std::optional<qint64> display);

    // How long the hidden window is given to leave the screen before the capture.
    static constexpr int kHideDelayMs = 500;

Q_SIGNALS:
    // This device's picture is in the gallery.
    void captured();
    void captureFailed(const CaptureFailure &failure);

private:
    Parts m_parts;
    NativeCapture m_capture;
    CaptureWindow m_window;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
