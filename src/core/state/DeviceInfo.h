#pragma once

#include "core/state/DeviceRawInfo.h"

// The device information the rest of the program reads: this machine's facts with its type.
// A Linux computer describes itself as linux, to peers as well.
DeviceRawInfo deviceInfoFrom(const DeviceRawInfo &raw);
