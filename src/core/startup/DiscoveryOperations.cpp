#include "core/startup/DiscoveryOperations.h"

DiscoveryOperations::~DiscoveryOperations() = default;

QCoro::Task<bool> DiscoveryOperations::restartDiscovery()
{
    co_return false;
}

QCoro::Task<void> DiscoveryOperations::scanDebounced(bool)
{
    co_return;
}

QCoro::Task<void> DiscoveryOperations::smartScan(bool, bool)
{
    co_return;
}

QCoro::Task<void> DiscoveryOperations::quickScan()
{
    co_return;
}

QCoro::Task<void> DiscoveryOperations::sendExitAnnouncement()
{
    co_return;
}
