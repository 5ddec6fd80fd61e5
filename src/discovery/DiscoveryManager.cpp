#include "discovery/DiscoveryManager.h"

#include "core/settings/SettingsNotifier.h"
#include "discovery/DeviceScanner.h"
#include "discovery/MdnsDiscovery.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "protocol/server/ServerNotifier.h"

DiscoveryManager::DiscoveryManager(DiscoveryManagerParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    m_multicast = std::make_unique<MulticastDiscovery>(
        MulticastDiscoveryParts {
            .settings = m_parts.settings,
            .security = m_parts.security,
            .server = m_parts.server,
            .presence = m_parts.presence,
            .checks = m_parts.checks,
        },
        m_parts.clock);
    m_mdns = std::make_unique<MdnsDiscovery>(MdnsDiscoveryParts {
        .settings = m_parts.settings,
        .security = m_parts.security,
        .networkInfo = m_parts.networkInfo,
        .presence = m_parts.presence,
        .checks = m_parts.checks,
        .heartbeat = m_parts.heartbeat,
    });
    m_scanner = std::make_unique<DeviceScanner>(DeviceScannerParts {
        .server = m_parts.server,
        .settings = m_parts.settings,
        .pairedDevices = m_parts.pairedDevices,
        .networkInfo = m_parts.networkInfo,
        .nearbyDevices = m_parts.nearbyDevices,
        .presence = m_parts.presence,
        .checks = m_parts.checks,
        .heartbeat = m_parts.heartbeat,
        .multicast = *m_multicast,
        .mdns = *m_mdns,
        .clock = m_parts.clock,
    });
}

DiscoveryManager::~DiscoveryManager()
{
    // The scans use the announcements and the browse; they go first.
    m_scanner.reset();
    m_mdns.reset();
    m_multicast.reset();
}

QCoro::Task<bool> DiscoveryManager::restartDiscovery()
{
    MulticastDiscovery &multicast = *m_multicast;
    multicast.forgetInterfaces();
    if (m_parts.settings.state().multicastScan && m_parts.nearbyDevices.state().discoverable) {
        multicast.startListener();
        if (m_parts.server.state()) {
            co_await m_scanner->scanDebounced(false);
            multicast.sendAnnouncement({ .force = true });
        }
        co_return true;
    }
    co_await multicast.stopListener();
    co_return false;
}

QCoro::Task<void> DiscoveryManager::scanDebounced(bool force)
{
    co_await m_scanner->scanDebounced(force);
}

QCoro::Task<void> DiscoveryManager::smartScan(bool quick, bool force)
{
    co_await m_scanner->smartScan(quick, force);
}

QCoro::Task<void> DiscoveryManager::forceSmartScan()
{
    co_await m_scanner->smartScan(false, true);
}

QCoro::Task<void> DiscoveryManager::quickScan()
{
    co_await m_scanner->quickScan();
}

QCoro::Task<void> DiscoveryManager::sendExitAnnouncement()
{
    co_await m_multicast->sendExitAnnouncement();
}

void DiscoveryManager::serverStarted(qint64 port)
{
    m_mdns->startAdvertising(port);
    m_mdns->startBrowsing();
}

QCoro::Task<void> DiscoveryManager::serverStopping()
{
    co_await m_mdns->stopAdvertising();
    co_await m_mdns->stopBrowsing();
}

bool DiscoveryManager::isQuickScanRunning() const
{
    return m_scanner->isQuickScanRunning();
}
