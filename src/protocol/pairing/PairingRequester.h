#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "protocol/client/HttpError.h"

class HttpClient;
class LocaleSettings;
class NoticeCenter;
class PairedDevicesNotifier;
class PeerClient;

// What the requester reaches of discovery. Without a refresh a device that cannot be reached
// counts as offline.
struct PairingRequesterLinks
{
    // Asks a device again after a failed connection; true when it still answers.
    std::function<QCoro::Task<bool>(Device)> refreshDevice;
};

// What the requester reaches of the screens, set when they mount. Until then there is no
// question and no notice.
struct PairingRequesterScreens
{
    // Whether the application navigator is mounted: questions and notices need it.
    std::function<bool()> navigatorMounted;
    // The pairing question for a device of this name; true only when the user sent the request.
    std::function<QCoro::Task<bool>(QString alias)> confirmPairing;
};

// The device that asks: sends a pairing request to a peer, waits for its user's answer and
// stores the peer once the answer proves to come from the device that was asked.
class PairingRequester : public QObject
{
    Q_OBJECT

public:
    PairingRequester(PairedDevicesNotifier &pairedDevices, PeerClient &peerClient, HttpClient &longClient,
        NoticeCenter &notices, LocaleSettings &texts, PairingRequesterLinks links, QObject *parent = nullptr);

    void setScreens(PairingRequesterScreens screens);

    // Asks `device` for a pairing, after the user's confirmation when `confirm` is set. Completes
    // when the attempt has ended; every failure ends as a log line and a notice, none is raised.
    QCoro::Task<void> pairWithDevice(Device device, bool confirm = true);

private:
    FavoriteDevice recordOf(const Device &device, const QString &token) const;
    QCoro::Task<void> reportFailure(HttpError error, Device device, QString name);
    bool navigatorMounted() const;
    QString text(QStringView path, const QString &name, std::optional<qint64> n = std::nullopt) const;
    void showSnack(const QString &message);
    void showErrorSnack(const QString &message);

    PairedDevicesNotifier &m_pairedDevices;
    PeerClient &m_peerClient;
    HttpClient &m_longClient;
    NoticeCenter &m_notices;
    LocaleSettings &m_texts;
    PairingRequesterLinks m_links;
    PairingRequesterScreens m_screens;
};
