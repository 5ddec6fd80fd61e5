#pragma once

#include <QString>

class NetworkLogNotifier;

// Appends one line to the in-app network log (and logs it on "Network" at INFO). Code that
// does not hold the container calls this; it reaches the one NetworkLogNotifier that the
// container registered. Before one is registered the line is only logged. Safe to call from
// any thread: the line is handed to the notifier's thread.
void addNetworkLog(const QString &text);

// The container registers the notifier it owns; a notifier unregisters itself when destroyed.
void setNetworkLogNotifier(NetworkLogNotifier *notifier);
NetworkLogNotifier *networkLogNotifier();
