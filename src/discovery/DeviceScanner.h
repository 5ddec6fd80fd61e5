#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "core/async/JoinableRun.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "discovery/BoundedTaskPool.h"
#include "discovery/DiscoveryClock.h"

class DeviceChecks;
class Heartbeat;
class MdnsDiscovery;
class MulticastDiscovery;
class NearbyDevicesNotifier;
class NearbyPresence;
class NetworkInfoNotifier;
class PairedDevicesNotifier;
class ServerNotifier;
class SettingsNotifier;

// What the scans read and the discovery parts they drive.
struct DeviceScannerParts
{
    ServerNotifier &server;
    SettingsNotifier &settings;
    PairedDevicesNotifier &pairedDevices;
    NetworkInfoNotifier &networkInfo;
    NearbyDevicesNotifier &nearbyDevices;
    NearbyPresence &presence;
    DeviceChecks &checks;
    Heartbeat &heartbeat;
    MulticastDiscovery &multicast;
    MdnsDiscovery &mdns;
    DiscoveryClock clock;
};

// The active ways of finding peers, beside the passive ones (announcements, mDNS, heartbeat):
//
// - the quick scan asks every nearby device again and drops those that do not answer; it is
//   joined by concurrent callers and runs at most once per 20 s unless forced;
// - the smart scan behind the refresh controls and the start-up: quick scan, mDNS browse, a
//   burst of announcements, the paired devices that are not nearby, and with "full_net_scan" a
//   configured IP range or else every /24 subnet this device is on.
//
// The devices found are registered with NearbyPresence; the nearby-devices holder carries the
// scanning flag and the addresses whose subnet scan runs. The sweeps stay on the local network: a range
// is a bounded private or link-local range (parseIpRange), a subnet is the /24 of one of this
// device's private addresses.
class DeviceScanner : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kQuickScanIntervalMs = 20'000;
    static constexpr std::chrono::milliseconds kAnnouncementSettleTime { 750 };

    using DevicePool = BoundedTaskPool<std::optional<Device>>;

    explicit DeviceScanner(DeviceScannerParts parts, QObject *parent = nullptr);
    ~DeviceScanner() override;

    // When a server runs and no smart scan runs: the debounced quick scan, then one announcement
    // (not forced) when multicast discovery is on. Failures are logged, never raised.
    QCoro::Task<void> quickScan();
    // The quick-scan action of the capture page: quickScan unless a smart scan runs.
    QCoro::Task<void> quickScanAction();
    // A full discovery pass; does nothing without a running server or while another smart scan
    // runs. Sets the scanning flag for its duration. Failures are logged, never raised.
    QCoro::Task<void> smartScan(bool quick = false, bool force = false);

    // Asks every nearby device that is not busy with a transfer; joins a quick scan that runs,
    // waits for a running heartbeat pass first, and is skipped within 20 s of the end of the
    // last one unless forced.
    QCoro::Task<void> scanDebounced(bool force = false);
    // Asks the paired devices that are not nearby, one request per address.
    QCoro::Task<void> recheckPaired(QList<FavoriteDevice> paired);
    // Asks the hosts of `rangeText` that are neither paired nor nearby; true when it gave at
    // least one host to ask. A text that is no bounded private range asks nobody (and is named
    // in the network log); a blank one asks nobody silently.
    QCoro::Task<bool> scanIpRange(QSet<QString> pairedIps, qint64 port, QString rangeText);
    // Asks hosts 1 to 254 of the /24 of `localAddress` (itself, paired and nearby hosts left
    // out) with at most `limit` requests open (default: the scan limit), and gives the devices
    // that answered. A new scan of the same subnet cancels the previous one.
    QCoro::AsyncGenerator<Device> scanSubnet(
        QString localAddress, qint64 port, QSet<QString> pairedIps, std::optional<int> limit = std::nullopt);
    // scanSubnet with its local address in `runningIps` meanwhile, registering what it finds;
    // returns at once while a scan of that subnet runs.
    QCoro::Task<void> scanSubnetTracked(
        QSet<QString> pairedIps, QString localAddress, qint64 port, std::optional<int> limit = std::nullopt);

    // A heartbeat pass does not start while a quick scan runs.
    bool isQuickScanRunning() const { return m_quickScan.isRunning(); }
    std::optional<DiscoveryTime> lastQuickScanEnd() const { return m_lastQuickScanEnd; }
    // The pool of the last scan of a subnet (kept after it ended), or null.
    const DevicePool *subnetPool(const QString &localAddress) const;

private:
    QCoro::Task<void> quickScanBody();
    QCoro::Task<void> smartScanSteps(bool quick, bool force);
    bool serverRuns() const;

    DeviceScannerParts m_parts;
    // The quick scan that runs now (or ran last); concurrent callers join it.
    JoinableRun m_quickScan;
    std::optional<DiscoveryTime> m_lastQuickScanEnd;
    std::map<QString, std::shared_ptr<DevicePool>> m_subnetPools;
};
