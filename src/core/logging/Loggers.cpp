#include "core/logging/Loggers.h"

Q_LOGGING_CATEGORY(lcInit, "Init")
Q_LOGGING_CATEGORY(lcNetwork, "Network")
Q_LOGGING_CATEGORY(lcMulticast, "Multicast")
Q_LOGGING_CATEGORY(lcMdns, "Mdns")
Q_LOGGING_CATEGORY(lcNearbyDevices, "NearbyDevices")
Q_LOGGING_CATEGORY(lcNetworkInfo, "NetworkInfo")
Q_LOGGING_CATEGORY(lcServer, "Server")
Q_LOGGING_CATEGORY(lcFileSaver, "FileSaver")
Q_LOGGING_CATEGORY(lcTrayHelper, "TrayHelper")
Q_LOGGING_CATEGORY(lcAutoStartHelper, "AutoStartHelper")
Q_LOGGING_CATEGORY(lcWindowWatcher, "WindowWatcher")
Q_LOGGING_CATEGORY(lcClearCacheAction, "ClearCacheAction")
