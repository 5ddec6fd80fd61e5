#pragma once

#include <optional>

#include <QString>

#include "core/records/DeviceType.h"

// A peer as seen on the network; the local machine is described the same way.
struct Device
{
    QString ip;
    qint64 port = 0;
    QString fingerprint;
    QString alias;
    std::optional<QString> deviceModel;
    DeviceType deviceType = DeviceType::unknown;
    std::optional<qint64> monitorCount;

    bool operator==(const Device &) const = default;
};
