#pragma once

#include <optional>

#include <QString>

#include "core/records/Clearable.h"
#include "core/records/Device.h"
#include "core/records/DeviceType.h"
#include "core/records/JsonFwd.h"

// A paired peer as kept in the preference store (one JSON object text per record).
struct FavoriteDevice
{
    QString id; // the pairing token this device issued; the peer presents it as its pairId
    QString fingerprint;
    QString ip;
    qint64 port = 0;
    QString alias;
    DeviceType deviceType = DeviceType::unknown;
    std::optional<QString> deviceModel;
    std::optional<QString> pairId; // the token the peer issued; absent while pairing is incomplete
    bool allowCapture = true;
    bool hideDevice = false;
    std::optional<qint64> monitor;
    std::optional<QString> editedAlias;

    bool operator==(const FavoriteDevice &) const = default;

    // The fields the system replaces; a field left out keeps its value.
    struct Changes
    {
        std::optional<QString> ip;
        std::optional<qint64> port;
        std::optional<QString> alias;
        Clearable<QString> pairId;
        std::optional<bool> allowCapture;
        std::optional<bool> hideDevice;
        Clearable<qint64> monitor;
        Clearable<QString> editedAlias;
    };
    FavoriteDevice copyWith(const Changes &changes) const;

    // The paired peer seen at `ip`: its own alias (not the edited one), no monitor count.
    Device toDevice(const QString &address) const;

    static constexpr char typeName[] = "FavoriteDevice";
    Json toJson() const;
    static FavoriteDevice fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const FavoriteDevice &device, size_t seed = 0) noexcept;
