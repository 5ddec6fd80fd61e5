#pragma once

#include "app/DiscoveryOperations.h"
#include "discovery/Heartbeat.h"

class AppContainer;

// What the heartbeat reads of the container's other holders: the running server and the checks
// of nearby devices. The container adds the quick-scan probe itself, as it looks at whether the
// discovery manager exists yet.
HeartbeatLinks heartbeatLinks(AppContainer &container);

// The shell's discovery calls on the container's discovery manager, made the first time one is
// called.
DiscoveryOperations discoveryOperations(AppContainer &container);
