#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>

#include "protocol/capture/NativeCaptureScreen.h"

class CaptureNames;
class CaptureScreensSlot;
class GalleryNotifier;
class LocaleSettings;
class NoticeCenter;
class SettingsNotifier;

// The capture of this device from the capture page: the window steps aside, the picture goes
// into the gallery and is shown (or announced) like a received one.
class LocalCapture : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        SettingsNotifier &settings;
        GalleryNotifier &gallery;
        NoticeCenter &notices;
        LocaleSettings &texts;
        CaptureNames &names;
        const CaptureScreensSlot &screens;
    };

    LocalCapture(Parts parts, NativeCapture capture = nativeCaptureScreen, QObject *parent = nullptr);

    // Captures the display `display` (none: the first) for captureMode 0, or the active window for
    // captureMode 1. Completes when the picture is stored and shown, or the failure is told.
    QCoro::Task<void> captureThisDevice(qint64 captureMode, std::optional<qint64> display);

    // How long the hidden window is given to leave the screen before the capture.
    static constexpr int kHideDelayMs = 500;

private:
    void openViewer();

    Parts m_parts;
    NativeCapture m_capture;
};
