#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QObject>

#include "discovery/DiscoveryClock.h"

class DeviceChecks;
class DeviceScanner;
class Heartbeat;
class MdnsDiscovery;
class MulticastDiscovery;
class NearbyDevicesNotifier;
class NearbyPresence;
class NetworkInfoNotifier;
class PairedDevicesNotifier;
class SecurityNotifier;
class ServerNotifier;
class SettingsNotifier;

// What the active ways of finding peers read and where the peers they find go.
struct DiscoveryManagerParts
{
    ServerNotifier &server;
    SettingsNotifier &settings;
    SecurityNotifier &security;
    PairedDevicesNotifier &pairedDevices;
    NetworkInfoNotifier &networkInfo;
    NearbyDevicesNotifier &nearbyDevices;
    NearbyPresence &presence;
    DeviceChecks &checks;
    Heartbeat &heartbeat;
    DiscoveryClock clock;
};

// The one control point of discovery: it owns the UDP announcements and their listener, the mDNS
// advertisement and browse, and the scans, and it is what the start-up, the application root, the
// power events, the exit and the screens call. The passive side (the nearby devices, their
// presence bookkeeping, the heartbeat and the device checks) lives beside it; the peers found
// here are registered there.
//
// Nothing here raises: failures are logged where they happen.
class DiscoveryManager : public QObject
{
    Q_OBJECT

public:
    explicit DiscoveryManager(DiscoveryManagerParts parts, QObject *parent = nullptr);
    ~DiscoveryManager() override;

    // Forgets the cached interfaces; with multicast discovery on, (re)starts the UDP listener
    // and, while a server runs, runs the debounced quick scan and sends one forced announcement,
    // then gives true. Otherwise stops the listener and gives false (the caller scans itself).
    QCoro::Task<bool> restartDiscovery();
    // The quick check of the known devices, skipped within 20 s of the last one unless forced.
    QCoro::Task<void> scanDebounced(bool force = false);
    // A full discovery pass (quick: without the subnet scan; force: also when one just ran).
    QCoro::Task<void> smartScan(bool quick = false, bool force = false);
    // The refresh controls' scan.
    QCoro::Task<void> forceSmartScan();
    // The debounced check of known devices and one announcement, when a server runs and no smart
    // scan does.
    QCoro::Task<void> quickScan();
    // One announcement that this device leaves, without the rate limit.
    QCoro::Task<void> sendExitAnnouncement();

    // The server started on `port`: this device is advertised and the others browsed for. Both
    // run on after this returns.
    void serverStarted(qint64 port);
    // The server is stopping: the advertisement goes first, so that peers stop asking before
    // the browse ends.
    QCoro::Task<void> serverStopping();

    // A heartbeat pass does not start while a quick scan runs.
    bool isQuickScanRunning() const;

    MulticastDiscovery &multicast() { return *m_multicast; }
    MdnsDiscovery &mdns() { return *m_mdns; }
    DeviceScanner &scanner() { return *m_scanner; }

private:
    DiscoveryManagerParts m_parts;
    // In the order they use one another, so that each goes before those it uses.
    std::unique_ptr<MulticastDiscovery> m_multicast;
    std::unique_ptr<MdnsDiscovery> m_mdns;
    std::unique_ptr<DeviceScanner> m_scanner;
};
