#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "discovery/DevicesViewNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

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

// Stands in for the capture side: writes down each call, and stores a chosen display in the paired
// record as the real operation does.
struct RecordingCaptureSide
{
    struct Call
    {
        QString fingerprint;
        std::optional<qint64> display;
    };
    QList<Call> captures;
    QList<Call> displays;

    DevicesViewOperations operations(PairedDevicesNotifier &paired)
    {
        return {
            .captureDevice = [this](Device device, std::optional<qint64> display) -> QCoro::Task<void> {
                captures.append({ device.fingerprint, display });
                co_return;
            },
            .setDisplay
            = [this, &paired](FavoriteDevice record, std::optional<qint64> display) -> QCoro::Task<void> {
                displays.append({ record.fingerprint, display });
                co_await paired.addOrReplacePairedDevice(record.copyWith({ .monitor = display }));
            },
        };
    }
};
