#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/Lifetime.h"
#include "core/records/CaptureDto.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "protocol/capture/NativeCaptureScreen.h"

class CaptureNames;
class GalleryNotifier;
class HttpClient;
class OutgoingTransfers;
class SettingsNotifier;

// The computer that is asked for a capture: once the request has been answered, it captures
// itself and sends the picture back to the requester as a transfer of its own, or tells the
// requester that the capture failed. Keeps nothing beyond the captures that run.
class CaptureResponder : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        SettingsNotifier &settings;
        GalleryNotifier &gallery;
        OutgoingTransfers &outgoing;
        HttpClient &longClient;
        CaptureNames &names;
    };

    CaptureResponder(Parts parts, NativeCapture capture = nativeCaptureScreen, QObject *parent = nullptr);

    // Takes the capture the paired requester `record` asked for from `ip`, and sends it back.
    QCoro::Task<void> captureOnRequest(CaptureDto dto, FavoriteDevice record, QString ip);
    // Tells the target that the capture `captureId` failed, presenting `pairId`. Failures are
    // only logged.
    QCoro::Task<void> sendCaptureFailed(QString captureId, QString pairId, Device target);

private:
    Parts m_parts;
    NativeCapture m_capture;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
