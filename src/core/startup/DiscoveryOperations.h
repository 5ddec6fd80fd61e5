#pragma once

#include <QCoro/QCoroTask>

// The discovery operations that the start-up, the application root, the home page, the power
// events and the exit call. Each call site goes through here, so discovery plugs in at one place:
// AppContainer::discovery() makes ContainerDiscoveryOperations, which forwards to the discovery
// holders (nearby devices, multicast, the device scanner). This base does nothing; an operation
// not overridden there runs no scan. None of them raises: failures are handled and logged inside.
class DiscoveryOperations
{
public:
    virtual ~DiscoveryOperations();

    // Restarts the UDP listener when multicast discovery is on and this device is discoverable;
    // true when it did, false when multicast is off (the caller then scans known devices itself).
    virtual QCoro::Task<bool> restartDiscovery();
    // A quick check of the known devices, skipped within 20 s of the last one unless forced.
    virtual QCoro::Task<void> scanDebounced(bool force = false);
    // A full discovery pass (quick: without the subnet scan; force: also when one just ran).
    virtual QCoro::Task<void> smartScan(bool quick = false, bool force = false);
    // The debounced check of known devices and one announcement, when a server runs.
    virtual QCoro::Task<void> quickScan();
    // One UDP announcement that this device leaves, without the rate limit.
    virtual QCoro::Task<void> sendExitAnnouncement();
};
