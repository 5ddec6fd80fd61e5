#pragma once

#include <optional>
#include <utility>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include "core/async/JoinableRun.h"
#include "core/records/Device.h"
#include "discovery/DiscoveryClock.h"

class NearbyPresence;
class PairedDevicesNotifier;
class PeerClient;

// The questions this device asks a candidate peer or a known device over HTTPS: a hello, an info
// check, an info query, a refresh of one device and the probe-back of a peer that asked this
// server to look at it. None of them fails: a peer that does not answer, answers wrongly or shows
// another fingerprint gives nothing. Where a peer answers, its paired record (if any) gets the
// name and the address and port that were contacted; that write is awaited, and a failure of it
// is logged, not passed on.
class DeviceChecks : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kHelloReuseMs = 5'000;

    DeviceChecks(PeerClient &peerClient, PairedDevicesNotifier &pairedDevices, NearbyPresence &presence,
        QObject *parent = nullptr);

    // A hello exchange with a candidate named by a UDP announcement or an mDNS service. Only
    // private and link-local IPv4 addresses are contacted. Asks for one address and port join the
    // hello that runs for it; within 5 s of the start of the last hello, a device registered there
    // with that port answers without a request.
    QCoro::Task<std::optional<Device>> helloDevice(
        QString ip, qint64 port, std::optional<QString> expectedFingerprint = std::nullopt);
    // The hello itself: registers the device that answers.
    QCoro::Task<std::optional<Device>> helloAndRegister(
        QString ip, qint64 port, std::optional<QString> expectedFingerprint = std::nullopt);
    // An info request expecting `fingerprint`; the caller registers or drops the device.
    QCoro::Task<std::pair<QString, std::optional<Device>>> checkDevice(
        QString ip, qint64 port, QString fingerprint);
    // An info request; the caller registers the device.
    QCoro::Task<std::optional<Device>> queryDevice(
        QString ip, qint64 port, std::optional<QString> expectedFingerprint = std::nullopt);
    // Asks a known device again: registers it when it answers (true), removes it when not.
    QCoro::Task<bool> refreshDevice(Device device);
    // A peer asked this server to look at it: asks it, unless a device is known at `ip`.
    QCoro::Task<void> probeBack(QString ip, qint64 port);

private:
    std::optional<Device> cachedFingerprintCheck(
        const std::optional<Device> &device, const std::optional<QString> &expectedFingerprint) const;
    QCoro::Task<void> updatePairedEndpoint(const Device &device, const QString &ip, qint64 port);

    PeerClient &m_peerClient;
    PairedDevicesNotifier &m_pairedDevices;
    NearbyPresence &m_presence;
    // Per "<ip>:<port>": the hello that runs now, and when the last one started.
    QHash<QString, JoinableRun> m_inFlightHellos;
    QHash<QString, DiscoveryTime> m_helloStartTimes;
};
