#pragma once

#include <optional>

#include <QString>

#include "core/records/DeviceType.h"

// Facts about this machine, read once at start.
struct DeviceRawInfo
{
    DeviceType deviceType = DeviceType::linux;
    std::optional<QString> deviceModel; // the operating system's name
    std::optional<qint64> monitorCount; // number of displays; desktop only

    bool operator==(const DeviceRawInfo &) const = default;
};

// This machine: a Linux computer, its system's name and its number of displays. Needs a GUI
// application (the display list); throws std::runtime_error without one.
DeviceRawInfo readDeviceRawInfo();
