#include "core/startup/ContainerDiscoveryOperations.h"

#include "core/state/AppContainer.h"
#include "discovery/MulticastDiscovery.h"

ContainerDiscoveryOperations::ContainerDiscoveryOperations(AppContainer &container)
    : m_container(container)
{ }

QCoro::Task<void> ContainerDiscoveryOperations::sendExitAnnouncement()
{
    co_await m_container.multicastDiscovery().sendExitAnnouncement();
}
