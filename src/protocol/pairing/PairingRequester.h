#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/Lifetime.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "protocol/client/HttpError.h"
#include "protocol/pairing/PairingOutcome.h"

class HttpClient;
class PairedDevicesNotifier;
class PeerClient;

// What the requester reaches of discovery. Without a refresh a device that cannot be reached
// counts as offline.
struct PairingRequesterLinks
{
    // Asks a device again after a failed connection; true when it still answers.
    std::function<QCoro::Task<bool>(Device)> refreshDevice;
};

// How the requester asks its user before a request goes out; the screens set it while they are
// up. A request goes out unasked while no question can be put.
struct PairingConfirmation
{
    // Whether a question can be put now (the application navigator is mounted).
    std::function<bool()> canAsk;
    // The question for a device of this name; true only when the user sent the request.
    std::function<QCoro::Task<bool>(QString alias)> ask;
};

// The device that asks: sends a pairing request to a peer, waits for its user's answer and
// stores the peer once the answer proves to come from the device that was asked. It reports the
// request going out and how it ended; showing either is for the screens.
class PairingRequester : public QObject
{
    Q_OBJECT

public:
    PairingRequester(PairedDevicesNotifier &pairedDevices, PeerClient &peerClient, HttpClient &longClient,
        PairingRequesterLinks links, QObject *parent = nullptr);

    void setConfirmation(PairingConfirmation confirmation);

    // Asks `device` for a pairing, after the user's confirmation when `confirm` is set. Completes
    // when the attempt has ended; every failure ends as a log line and pairingFinished(), none is
    // raised. A request the user did not send reports nothing.
    QCoro::Task<void> pairWithDevice(Device device, bool confirm = true);

Q_SIGNALS:
    // `device` is the record the pairing would store: the device with the user's name and options
    // for it when it was paired before.
    void pairingRequestSent(const FavoriteDevice &device);
    void pairingFinished(const FavoriteDevice &device, const PairingOutcome &outcome);

private:
    FavoriteDevice recordOf(const Device &device, const QString &token) const;
    QCoro::Task<PairingOutcome> outcomeOfFailure(HttpError error, Device device);

    PairedDevicesNotifier &m_pairedDevices;
    PeerClient &m_peerClient;
    HttpClient &m_longClient;
    PairingRequesterLinks m_links;
    PairingConfirmation m_confirmation;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
