#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/Lifetime.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "protocol/capture/CaptureFailure.h"

class HttpClient;
class HttpError;
class SettingsNotifier;

// What the requester reaches of pairing and discovery.
struct CaptureRequesterLinks
{
    // Starts a pairing with the device (with the user's confirmation when asked).
    std::function<QCoro::Task<void>(Device device, bool confirm)> pairWithDevice;
    // Asks a device again after a failed connection; true when it still answers. Without one a
    // device that cannot be reached counts as offline.
    std::function<QCoro::Task<bool>(Device device)> refreshDevice;
};

// The device that asks for a capture: posts the request to a paired computer. The picture comes
// back later as an incoming transfer, or a capture-failed notice comes; this side keeps nothing.
// A request that fails is reported with captureFailed().
class CaptureRequester : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        HttpClient &longClient;
        SettingsNotifier &settings;
    };

    CaptureRequester(Parts parts, CaptureRequesterLinks links, QObject *parent = nullptr);

    // Asks `device` for a capture of the display `display` (captureMode 0) or of its active window
    // (captureMode 1). Without a complete pairing it starts one instead. Completes when the
    // request has been answered or has failed; a failure is logged and reported, never raised.
    QCoro::Task<void> requestCapture(Device device, std::optional<FavoriteDevice> record, qint64 captureMode,
        std::optional<qint64> display);

    // How long after a "not paired" answer a new pairing is offered.
    static constexpr int kRepairDelayMs = 2000;

Q_SIGNALS:
    // The request to the paired device `device` failed; a canceled request is not reported.
    void captureFailed(const FavoriteDevice &device, const CaptureFailure &failure);

private:
    QCoro::Task<void> reportFailure(HttpError error, Device device, FavoriteDevice record);

    Parts m_parts;
    CaptureRequesterLinks m_links;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
