#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include "core/records/Device.h"
#include "discovery/DiscoveryClock.h"
#include "discovery/PresenceRecord.h"

class NearbyDevicesNotifier;

// Who is nearby and how this device knows it. Every way of finding a peer ends in
// registerDevice, every way of losing one in removeDevice, removeStaleDevices or clearDevices;
// each of them changes the nearby devices and the bookkeeping behind them together, so the two
// never disagree.
//
// Beside the devices it keeps, per address, when a device was last registered there and, per
// fingerprint, a PresenceRecord: the last contact, the last UDP and mDNS sightings, the last
// heartbeat check and the failed checks since. The heartbeat decides from them how often a device
// is asked and how many failed checks it survives. Devices marked pending are asked first by the
// next heartbeat pass.
//
// All of it is synchronous and runs on the one event loop.
class NearbyPresence : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kPresencePurgeIntervalMs = 30'000;

    // The monotonic clock when empty; tests pass their own.
    explicit NearbyPresence(
        NearbyDevicesNotifier &devices, DiscoveryClock clock = {}, QObject *parent = nullptr);

    const NearbyDevicesNotifier &devices() const { return m_devices; }
    DiscoveryTime now() const { return m_clock(); }

    // The device answered as itself: it is added or brought up to date, at most one device per
    // fingerprint (exact text) staying, and it counts as reached now.
    void registerDevice(const Device &device);
    // Removes the device at `ip` with its bookkeeping; true when one was there. With
    // `expectedFingerprint` (a UDP exit announcement) a device of another fingerprint (letter
    // case aside) stays.
    bool removeDevice(const QString &ip, std::optional<QString> expectedFingerprint = std::nullopt);
    // Drops the devices at these addresses with their bookkeeping in one state change, without a
    // log line: nobody has seen them for too long.
    void removeStaleDevices(const QSet<QString> &ips);
    // Forgets every device and all bookkeeping (the server restarted under a new name or port).
    void clearDevices();

    // Anyone on the link can send an announcement, so a UDP sighting is marked only after the
    // hello to its sender succeeded.
    void markPresence(const QString &fingerprint, PresenceSource source);
    // The verified mDNS service of the fingerprint went away.
    void forgetMdnsSighting(const QString &fingerprint);
    // Drops the records of fingerprints that are neither nearby devices nor recently sighted.
    void purgePresence(DiscoveryTime now);

    // A heartbeat check of the fingerprint's device began at `at`.
    void markCheckStarted(const QString &fingerprint, DiscoveryTime at);
    // A heartbeat check of the fingerprint's device failed; the failures since its last
    // registration, this one included.
    int countFailedCheck(const QString &fingerprint);
    // The device is to be asked again soon; registration, removal and clearing end the mark.
    void markPending(const QString &fingerprint);
    const QSet<QString> &pendingFingerprints() const { return m_pendingFingerprints; }

    // The later of the address's last success (else the last contact) and a recent sighting.
    std::optional<DiscoveryTime> lastSeen(const Device &device, DiscoveryTime now) const;
    std::optional<PresenceRecord> presenceOf(const QString &fingerprint) const;
    const QHash<QString, PresenceRecord> &presence() const { return m_presence; }
    // Time of the last registration of any device at each address.
    std::optional<DiscoveryTime> lastSuccessAt(const QString &ip) const;
    const QHash<QString, DiscoveryTime> &lastSuccess() const { return m_lastSuccess; }

Q_SIGNALS:
    // The last pending mark went: nothing waits for a prompt re-check any more.
    void pendingCleared();

private:
    PresenceRecord &recordOf(const QString &fingerprint);
    void unmarkPending(const QString &fingerprint);
    void clearPendingIfEmpty(bool hadPending);

    NearbyDevicesNotifier &m_devices;
    DiscoveryClock m_clock;
    QHash<QString, DiscoveryTime> m_lastSuccess;
    QHash<QString, PresenceRecord> m_presence;
    QSet<QString> m_pendingFingerprints;
    std::optional<DiscoveryTime> m_lastPresencePurge;
};
