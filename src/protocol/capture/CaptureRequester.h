#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

class CaptureScreensSlot;
class HttpClient;
class HttpError;
class LocaleSettings;
class NoticeCenter;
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
class CaptureRequester : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        HttpClient &longClient;
        SettingsNotifier &settings;
        NoticeCenter &notices;
        LocaleSettings &texts;
        const CaptureScreensSlot &screens;
    };

    CaptureRequester(Parts parts, CaptureRequesterLinks links, QObject *parent = nullptr);

    // Asks `device` for a capture of the display `display` (captureMode 0) or of its active window
    // (captureMode 1). Without a complete pairing it starts one instead. Completes when the
    // request has been answered or has failed; failures end as a log line and a notice.
    QCoro::Task<void> requestCapture(Device device, std::optional<FavoriteDevice> record, qint64 captureMode,
        std::optional<qint64> display);

    // How long after a "not paired" answer a new pairing is offered.
    static constexpr int kRepairDelayMs = 2000;

private:
    QCoro::Task<void> reportFailure(HttpError error, Device device, QString name);
    void showErrorSnack(const QString &message);
    QString text(QStringView path, const QString &name) const;

    Parts m_parts;
    CaptureRequesterLinks m_links;
};
