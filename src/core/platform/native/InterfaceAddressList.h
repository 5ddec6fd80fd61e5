#pragma once

#include <QList>

#include "core/platform/native/InterfaceAddress.h"

// Every IPv4 address of every interface, loopback and interfaces that are down included, in the
// system's interface order; the callers pick what they can use.
QList<InterfaceAddress> listInterfaceAddresses();
