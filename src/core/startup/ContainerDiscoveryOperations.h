#pragma once

#include "core/startup/DiscoveryOperations.h"

class AppContainer;

// The discovery operations of the container's own holders. Those that discovery does not offer
// yet keep the base's no-op; each is filled in here as it comes.
class ContainerDiscoveryOperations : public DiscoveryOperations
{
public:
    explicit ContainerDiscoveryOperations(AppContainer &container);

    QCoro::Task<void> sendExitAnnouncement() override;

private:
    AppContainer &m_container;
};
