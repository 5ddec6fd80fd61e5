#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "core/async/JoinableRun.h"
#include "core/records/Device.h"
#include "core/records/NearbyDevicesState.h"
#include "discovery/DiscoveryClock.h"
#include "discovery/PresenceRecord.h"

class PairedDevicesNotifier;
class PeerClient;

// The discovery operations callers reach through the notifier but that live with the scans
// (DeviceScanner) and the announcements (MulticastDiscovery). The container links them; an
// operation left unlinked does nothing (restartDiscovery then gives false).
struct NearbyDiscoveryLinks
{
    std::function<QCoro::Task<void>(bool force)> scanDebounced;
    std::function<QCoro::Task<bool>()> restartDiscovery;
    std::function<QCoro::Task<void>()> suspendMulticast;
    std::function<QCoro::Task<void>()> resumeMulticast;
};

// Holder of the devices this device regards as present on the local network, with the presence
// bookkeeping behind them. Every way of finding a peer ends in registerDevice, every way of
// losing one in removeDevice. The operations here are synchronous and never interrupted; the
// checks that ask peers over HTTPS are coroutines that read the state afresh after each await.
//
// The heartbeat, UDP announcements, mDNS and the scans are separate classes that act through
// the operations below: they read and change the presence records, the pending fingerprints
// and the running scan addresses here, and connect to recheckDue() for the short re-check.
class NearbyDevicesNotifier : public QObject
{
    Q_OBJECT

public:
    // The monotonic clock when empty; tests pass their own.
    using Clock = DiscoveryClock::Source;

    static constexpr qint64 kPresencePurgeIntervalMs = 30'000;
    static constexpr qint64 kHelloReuseMs = 5'000;

    // `peerClient` and `pairedDevices` serve the checks only, so they may be null where no
    // check runs.
    NearbyDevicesNotifier(PeerClient *peerClient, PairedDevicesNotifier *pairedDevices, Clock clock = {},
        QObject *parent = nullptr);
    ~NearbyDevicesNotifier() override;

    const NearbyDevicesState &state() const { return m_state; }
    DiscoveryTime now() const { return m_clock(); }

    // Adds the device or brings it up to date; at most one device per fingerprint (exact text)
    // stays. Also refreshes the address's last success and the fingerprint's presence record.
    void registerDevice(const Device &device);
    // Removes the device at `ip` with its bookkeeping; true when one was there. With
    // `expectedFingerprint` (a UDP exit announcement) a device of another fingerprint (letter
    // case aside) stays.
    bool removeDevice(const QString &ip, std::optional<QString> expectedFingerprint = std::nullopt);
    // Drops the devices at these addresses with their last successes, presence records and
    // pending marks in one state change, without a log line (stale devices).
    void pruneDevices(const QSet<QString> &ips);
    // Forgets every device and all presence bookkeeping.
    void clearDevices();
    void setScanning(bool scanning);
    // The local addresses whose subnet scan runs now.
    void setRunningIps(std::set<QString> runningIps);

    bool knowsIp(const QString &ip) const;
    std::optional<Device> deviceAt(const QString &ip) const;
    // Whether the device at `ip` is still the one with this fingerprint. A check that failed
    // only speaks for the device it asked; another may have registered there meanwhile.
    bool holdsDevice(const QString &ip, const QString &fingerprint) const;
    // The first device whose fingerprint equals `fingerprint` ignoring letter case.
    std::optional<Device> deviceByFingerprint(const QString &fingerprint) const;

    // Presence bookkeeping. Anyone on the link can send an announcement, so a UDP sighting is
    // marked only after the hello to its sender succeeded.
    void markPresence(const QString &fingerprint, PresenceSource source);
    // Drops the presence records of fingerprints that are neither nearby devices nor recently
    // sighted.
    void purgePresence(DiscoveryTime now);
    // The later of the address's last success (else the last contact) and a recent sighting.
    std::optional<DiscoveryTime> lastSeen(const Device &device, DiscoveryTime now) const;
    const QHash<QString, PresenceRecord> &presence() const { return m_presence; }
    std::optional<PresenceRecord> presenceOf(const QString &fingerprint) const;
    // The fingerprint's record, created empty when missing.
    PresenceRecord &presenceRecord(const QString &fingerprint);
    // Time of the last registration of any device at each address.
    const QHash<QString, DiscoveryTime> &lastSuccess() const { return m_lastSuccess; }
    std::optional<DiscoveryTime> lastSuccessAt(const QString &ip) const;

    // Devices to re-check soon. The re-check timer is a one-shot that emits recheckDue(); it is
    // cancelled whenever the pending set becomes empty.
    const QSet<QString> &pendingFingerprints() const { return m_pendingFingerprints; }
    void addPendingFingerprint(const QString &fingerprint);
    void removePendingFingerprint(const QString &fingerprint);
    // Starts the re-check timer unless it runs already.
    void scheduleRecheck(std::chrono::milliseconds delay);
    void cancelRecheck();
    bool isRecheckScheduled() const { return m_recheckTimer.isActive(); }

    // Checks of candidates and known devices. None of them fails: a peer that does not answer,
    // answers wrongly or shows another fingerprint gives nothing. Where a peer answers, its paired
    // record (if any) gets the name and the address and port that were contacted; that write is
    // awaited, and a failure of it is logged, not passed on.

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

    // Scans and announcements, forwarded through the links (DeviceScanner::scanDebounced and
    // restartDiscovery, MulticastDiscovery::suspendMulticast and resumeMulticast).
    void setDiscoveryLinks(NearbyDiscoveryLinks links);
    QCoro::Task<void> scanDebounced(bool force = false);
    QCoro::Task<bool> restartDiscovery();
    QCoro::Task<void> suspendMulticast();
    QCoro::Task<void> resumeMulticast();

Q_SIGNALS:
    void stateChanged();
    void recheckDue();

private:
    void setState(NearbyDevicesState state);
    std::optional<Device> cachedFingerprintCheck(
        const std::optional<Device> &device, const std::optional<QString> &expectedFingerprint) const;
    QCoro::Task<void> updatePairedEndpoint(const Device &device, const QString &ip, qint64 port);

    PeerClient *m_peerClient;
    PairedDevicesNotifier *m_pairedDevices;
    DiscoveryClock m_clock;

    NearbyDevicesState m_state;
    QHash<QString, DiscoveryTime> m_lastSuccess;
    QHash<QString, PresenceRecord> m_presence;
    QSet<QString> m_pendingFingerprints;
    std::optional<DiscoveryTime> m_lastPresencePurge;
    QTimer m_recheckTimer;
    // Per "<ip>:<port>": the hello that runs now, and when the last one started.
    QHash<QString, JoinableRun> m_inFlightHellos;
    QHash<QString, DiscoveryTime> m_helloStartTimes;
    NearbyDiscoveryLinks m_discoveryLinks;
};
