#pragma once

#include <functional>

#include <QCoro/QCoroTask>

// The discovery calls that the start-up, the application root, the home page, the power events
// and the exit make. The container fills them with its discovery manager; a test may hand in its
// own. None of them raises: failures are handled and logged inside.
struct DiscoveryOperations
{
    // Restarts the UDP listener when multicast discovery is on and this device is discoverable;
    // true when it did, false when multicast is off (the caller then scans known devices itself).
    std::function<QCoro::Task<bool>()> restartDiscovery;
    // A quick check of the known devices, skipped within 20 s of the last one unless forced.
    std::function<QCoro::Task<void>(bool force)> scanDebounced;
    // A full discovery pass (quick: without the subnet scan; force: also when one just ran).
    std::function<QCoro::Task<void>(bool quick, bool force)> smartScan;
    // The debounced check of known devices and one announcement, when a server runs.
    std::function<QCoro::Task<void>()> quickScan;
    // One UDP announcement that this device leaves, without the rate limit.
    std::function<QCoro::Task<void>()> sendExitAnnouncement;
};
