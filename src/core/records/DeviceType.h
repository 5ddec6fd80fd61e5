#pragma once

#include <QString>

// The order is the index order and the bit order of the hidden-device-types setting.
enum class DeviceType { android, ios, mac, windows, linux, unknown, thisDevice };
