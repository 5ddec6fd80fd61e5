#pragma once

#include <optional>

#include <QString>

#include "core/records/DeviceType.h"
#include "core/records/JsonFwd.h"

// A peer as seen on the network; the local machine is described the same way.
// It has no copy operation: a changed device is built whole.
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

    static constexpr char typeName[] = "Device";
    Json toJson() const;
    // Throws JsonDecodeError.
    static Device fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const Device &device, size_t seed = 0) noexcept;
