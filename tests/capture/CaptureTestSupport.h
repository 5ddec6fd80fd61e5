#pragma once

#include <optional>

#include <QString>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

// A nearby device named `alias`, its fingerprint derived from the name.
inline Device nearbyDevice(const QString &alias, DeviceType type, const QString &ip,
    std::optional<qint64> monitorCount = std::nullopt, std::optional<QString> model = QStringLiteral("Model"))
{
    return Device { .ip = ip,
        .port = 49283,
        .fingerprint = QStringLiteral("fp-") + alias,
        .alias = alias,
        .deviceModel = std::move(model),
        .deviceType = type,
        .monitorCount = monitorCount };
}

// The paired record of that device, its pairing complete.
inline FavoriteDevice pairedRecord(const Device &device)
{
    return FavoriteDevice { .id = QStringLiteral("token-") + device.alias,
        .fingerprint = device.fingerprint,
        .ip = device.ip,
        .port = device.port,
        .alias = device.alias,
        .deviceType = device.deviceType,
        .deviceModel = device.deviceModel,
        .pairId = QStringLiteral("pair-") + device.alias };
}
