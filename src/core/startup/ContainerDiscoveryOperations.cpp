#include "core/startup/ContainerDiscoveryOperations.h"

#include "core/state/AppContainer.h"
#include "discovery/DeviceScanner.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"

ContainerDiscoveryOperations::ContainerDiscoveryOperations(AppContainer &container)
    : m_container(container)
{ }

QCoro::Task<bool> ContainerDiscoveryOperations::restartDiscovery()
{
    co_return co_await m_container.nearbyDevices().restartDiscovery();
}

QCoro::Task<void> ContainerDiscoveryOperations::scanDebounced(bool force)
{
    co_await m_container.nearbyDevices().scanDebounced(force);
}

QCoro::Task<void> ContainerDiscoveryOperations::smartScan(bool quick, bool force)
{
    co_await m_container.deviceScanner().smartScan(quick, force);
}

QCoro::Task<void> ContainerDiscoveryOperations::quickScan()
{
    co_await m_container.deviceScanner().quickScan();
}

QCoro::Task<void> ContainerDiscoveryOperations::sendExitAnnouncement()
{
    co_await m_container.multicastDiscovery().sendExitAnnouncement();
}
