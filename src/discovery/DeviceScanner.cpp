#include "discovery/DeviceScanner.h"

#include <exception>
#include <vector>

#include <QCoro/QCoroTimer>

#include "core/logging/LogSafe.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "discovery/DeviceChecks.h"
#include "discovery/Heartbeat.h"
#include "discovery/IpRange.h"
#include "discovery/MdnsDiscovery.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/ScanTargets.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/ServerNotifier.h"

namespace {

QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return logSafe(QString::fromUtf8(error.what()));
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QSet<QString> pairedAddresses(const QList<FavoriteDevice> &paired)
{
    QSet<QString> ips;
    for (const FavoriteDevice &record : paired)
        ips.insert(record.ip);
    return ips;
}

QSet<QString> withNearbyAddresses(QSet<QString> ips, const NearbyDevicesNotifier &nearby)
{
    for (const auto &[ip, device] : nearby.state().devices)
        ips.insert(ip);
    return ips;
}

// A host of a subnet may have been found by another path since the scan listed it.
QCoro::Task<std::optional<Device>> askSubnetHost(
    const NearbyDevicesNotifier &nearby, DeviceChecks &checks, QString host, qint64 port)
{
    if (nearby.knowsIp(host))
        co_return std::nullopt;
    co_return co_await checks.queryDevice(host, port);
}

// A known device asked again, and what it answered.
struct KnownDeviceCheck
{
    Device asked;
    std::optional<Device> answer;
};

QCoro::Task<KnownDeviceCheck> checkKnownDevice(DeviceChecks &checks, Device device)
{
    std::optional<Device> answer
        = (co_await checks.checkDevice(device.ip, device.port, device.fingerprint)).second;
    co_return KnownDeviceCheck { std::move(device), std::move(answer) };
}

} // namespace

DeviceScanner::DeviceScanner(DeviceScannerParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

DeviceScanner::~DeviceScanner()
{
    for (const auto &[ip, pool] : m_subnetPools)
        pool->cancel();
}

bool DeviceScanner::serverRuns() const
{
    return m_parts.server.state().has_value();
}

const DeviceScanner::DevicePool *DeviceScanner::subnetPool(const QString &localAddress) const
{
    const auto found = m_subnetPools.find(localAddress);
    return found == m_subnetPools.end() ? nullptr : found->second.get();
}

QCoro::Task<void> DeviceScanner::quickScan()
{
    if (!serverRuns() || m_parts.nearbyDevices.state().scanningNow)
        co_return;
    std::exception_ptr failure;
    try {
        co_await scanDebounced(false);
        if (m_parts.settings.state().multicastScan)
            m_parts.multicast.announceDevice(false, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        addNetworkLog(QStringLiteral("[Scan] Quick scan failed: %1").arg(errorText(failure)));
}

QCoro::Task<void> DeviceScanner::quickScanAction()
{
    if (m_parts.nearbyDevices.state().scanningNow)
        co_return;
    co_await quickScan();
}

QCoro::Task<void> DeviceScanner::scanDebounced(bool force)
{
    for (;;) {
        if (m_quickScan.isRunning()) {
            const JoinableRun running = m_quickScan;
            co_await running.join();
            co_return;
        }
        Heartbeat &heartbeat = m_parts.heartbeat;
        if (heartbeat.isPassRunning()) {
            // The pass and the quick scan would ask the same devices twice.
            co_await heartbeat.waitForRunningPass();
            continue;
        }
        if (!force && m_lastQuickScanEnd
            && millisBetween(*m_lastQuickScanEnd, m_parts.clock.now()) < kQuickScanIntervalMs)
            co_return;
        break;
    }

    const JoinableRun run = JoinableRun::begin(this);
    m_quickScan = run;
    std::exception_ptr failure;
    try {
        co_await quickScanBody();
    } catch (...) {
        failure = std::current_exception();
    }
    m_lastQuickScanEnd = m_parts.clock.now();
    run.finish();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> DeviceScanner::quickScanBody()
{
    const NearbyDevicesNotifier &nearby = m_parts.nearbyDevices;
    NearbyPresence &presence = m_parts.presence;
    DeviceChecks &deviceChecks = m_parts.checks;
    Heartbeat &heartbeat = m_parts.heartbeat;
    heartbeat.pruneStale();

    const QSet<QString> busy = heartbeat.busyFingerprints();
    std::vector<BoundedTaskPool<KnownDeviceCheck>::TaskFunction> checks;
    for (const auto &[ip, device] : nearby.state().devices) {
        if (busy.contains(device.fingerprint))
            continue;
        checks.push_back([&deviceChecks, device] { return checkKnownDevice(deviceChecks, device); });
    }
    if (checks.empty())
        co_return;

    BoundedTaskPool<KnownDeviceCheck> pool(scanLimit(), std::move(checks));
    QCORO_FOREACH(const KnownDeviceCheck &check, pool.results())
    {
        if (check.answer)
            presence.registerDevice(*check.answer);
        else if (nearby.holdsDevice(check.asked.ip, check.asked.fingerprint))
            presence.removeDevice(check.asked.ip);
    }
}

QCoro::Task<void> DeviceScanner::smartScan(bool quick, bool force)
{
    NearbyDevicesNotifier &nearby = m_parts.nearbyDevices;
    if (!serverRuns() || nearby.state().scanningNow)
        co_return;
    nearby.setScanning(true);
    std::exception_ptr failure;
    try {
        co_await smartScanSteps(quick, force);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        addNetworkLog(QStringLiteral("[Scan] Smart scan failed: %1").arg(errorText(failure)));
    nearby.setScanning(false);
}

QCoro::Task<void> DeviceScanner::smartScanSteps(bool quick, bool force)
{
    const SettingsState settings = m_parts.settings.state();

    if (!quick)
        co_await scanDebounced(force);

    if (settings.mdnsScan) {
        MdnsDiscovery &mdns = m_parts.mdns;
        if (quick) {
            // A browse that runs already is kept; the start is not waited for.
            mdns.startBrowsing();
        } else {
            // A fresh browse reports every service again, also those whose goodbye was missed.
            co_await mdns.stopBrowsing();
            co_await mdns.startBrowsing();
        }
    }
    if (settings.multicastScan)
        m_parts.multicast.announceDevice(quick || force, true);
    // Peers that heard the announcements say hello meanwhile, so the checks below find them
    // registered instead of asking them again.
    if (settings.multicastScan || settings.mdnsScan)
        co_await QCoro::sleepFor(kAnnouncementSettleTime);

    co_await recheckPaired(m_parts.pairedDevices.state());

    if (!settings.fullNetScan)
        co_return;
    const qint64 port = m_parts.settings.state().port;
    const QSet<QString> pairedIps = pairedAddresses(m_parts.pairedDevices.state());
    const bool rangeUsed
        = settings.scanIpRange ? co_await scanIpRange(pairedIps, port, *settings.scanIpRange) : false;
    const QStringList subnets = localSubnets(m_parts.networkInfo.legacyScanAddresses());
    if (rangeUsed || quick || subnets.isEmpty())
        co_return;

    if (!isDesktop()) {
        for (const QString &subnet : subnets)
            co_await scanSubnetTracked(pairedIps, subnet, port);
        co_return;
    }
    const int limit = parallelSubnetLimit(subnets.size());
    std::vector<QCoro::Task<void>> scans;
    scans.reserve(subnets.size());
    for (const QString &subnet : subnets)
        scans.push_back(scanSubnetTracked(pairedIps, subnet, port, limit));
    for (QCoro::Task<void> &scan : scans)
        co_await std::move(scan);
}

QCoro::Task<void> DeviceScanner::recheckPaired(QList<FavoriteDevice> paired)
{
    DeviceChecks &checks = m_parts.checks;
    const QList<FavoriteDevice> targets = pairedRecheckTargets(paired, m_parts.nearbyDevices.state().devices);
    if (targets.isEmpty())
        co_return;
    std::vector<DevicePool::TaskFunction> queries;
    for (const FavoriteDevice &record : targets) {
        queries.push_back(
            [&checks, record] { return checks.queryDevice(record.ip, record.port, record.fingerprint); });
    }
    DevicePool pool(scanLimit(), std::move(queries));
    QCORO_FOREACH(const std::optional<Device> &found, pool.results())
    {
        if (found)
            m_parts.presence.registerDevice(*found);
    }
}

QCoro::Task<bool> DeviceScanner::scanIpRange(QSet<QString> pairedIps, qint64 port, QString rangeText)
{
    const NearbyDevicesNotifier &nearby = m_parts.nearbyDevices;
    DeviceChecks &checks = m_parts.checks;
    if (rangeText.trimmed().isEmpty())
        co_return false;
    const std::optional<IpRange> range = parseIpRange(rangeText);
    if (!range) {
        addNetworkLog(QStringLiteral(
            "[Scan] Ignored IP range %1: not a private or link-local range of at most %2 addresses")
                          .arg(logSafe(rangeText))
                          .arg(kMaxIpRangeHosts));
        co_return false;
    }
    const std::vector<quint32> hosts = rangeScanHosts(*range, withNearbyAddresses(pairedIps, nearby));
    if (hosts.empty())
        co_return false;

    std::vector<DevicePool::TaskFunction> queries;
    queries.reserve(hosts.size());
    for (const quint32 host : hosts)
        queries.push_back([&checks, host, port] { return checks.queryDevice(intToIp(host), port); });
    DevicePool pool(scanLimit(), std::move(queries));
    QCORO_FOREACH(const std::optional<Device> &found, pool.results())
    {
        if (found)
            m_parts.presence.registerDevice(*found);
    }
    co_return true;
}

QCoro::AsyncGenerator<Device> DeviceScanner::scanSubnet(
    QString localAddress, qint64 port, QSet<QString> pairedIps, std::optional<int> limit)
{
    const NearbyDevicesNotifier &nearby = m_parts.nearbyDevices;
    DeviceChecks &checks = m_parts.checks;
    const QStringList hosts = subnetScanHosts(localAddress, withNearbyAddresses(pairedIps, nearby));
    if (const auto previous = m_subnetPools.find(localAddress); previous != m_subnetPools.end())
        previous->second->cancel();

    std::vector<DevicePool::TaskFunction> queries;
    queries.reserve(hosts.size());
    for (const QString &host : hosts)
        queries.push_back(
            [&nearby, &checks, host, port] { return askSubnetHost(nearby, checks, host, port); });
    // With nothing left to ask the pool ends at once and the scan finds nothing.
    const auto pool = std::make_shared<DevicePool>(limit.value_or(scanLimit()), std::move(queries));
    m_subnetPools.insert_or_assign(localAddress, pool);
    QCORO_FOREACH(const std::optional<Device> &found, pool->results())
    {
        if (found) {
            Device device = *found;
            co_yield device;
        }
    }
}

QCoro::Task<void> DeviceScanner::scanSubnetTracked(
    QSet<QString> pairedIps, QString localAddress, qint64 port, std::optional<int> limit)
{
    NearbyDevicesNotifier &nearby = m_parts.nearbyDevices;
    if (nearby.state().runningIps.contains(localAddress))
        co_return;
    std::set<QString> running = nearby.state().runningIps;
    running.insert(localAddress);
    nearby.setRunningIps(std::move(running));

    std::exception_ptr failure;
    try {
        QCORO_FOREACH(const Device &device, scanSubnet(localAddress, port, pairedIps, limit))
        {
            m_parts.presence.registerDevice(device);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed scan must not leave its subnet marked as running: no later scan would start.
    running = nearby.state().runningIps;
    running.erase(localAddress);
    nearby.setRunningIps(std::move(running));
    if (failure)
        std::rethrow_exception(failure);
}
