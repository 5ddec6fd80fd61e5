#pragma once

#include <QCoro/QCoroTask>

#include "app/DiscoveryOperations.h"
#include "discovery/Heartbeat.h"
#include "discovery/MulticastDiscovery.h"

class AppContainer;

// How the discovery parts reach the container's other holders: the running server and the
// checks of nearby devices. The scans and the outgoing transfers link themselves into the
// heartbeat when they are made (setQuickScanProbe, setOutgoingSessionsProbe).
HeartbeatLinks heartbeatLinks(AppContainer &container);
MulticastLinks multicastLinks(AppContainer &container);

// The shell's discovery calls on the container's nearby devices, scanner and announcements.
DiscoveryOperations discoveryOperations(AppContainer &container);

// The refresh controls' scan: the smart scan, forced.
QCoro::Task<void> forceSmartScan(AppContainer &container);
