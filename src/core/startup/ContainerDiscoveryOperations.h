#pragma once

#include "core/startup/DiscoveryOperations.h"

class AppContainer;

// The discovery operations of the container's own holders: the device scanner, the nearby
// devices and the multicast announcements.
class ContainerDiscoveryOperations : public DiscoveryOperations
{
public:
    explicit ContainerDiscoveryOperations(AppContainer &container);

    QCoro::Task<bool> restartDiscovery() override;
    QCoro::Task<void> scanDebounced(bool force = false) override;
    QCoro::Task<void> smartScan(bool quick = false, bool force = false) override;
    QCoro::Task<void> quickScan() override;
    QCoro::Task<void> sendExitAnnouncement() override;

private:
    AppContainer &m_container;
};
