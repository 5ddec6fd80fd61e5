#pragma once

#include <optional>

#include <QString>

#include "core/records/Device.h"
#include "core/records/DeviceType.h"
#include "core/records/JsonFwd.h"

// A device's description of itself: hello body and answer, info answer, a pairing's `info`.
struct RegisterDto
{
    QString alias;
    std::optional<QString> deviceModel;
    std::optional<DeviceType> deviceType;
    QString fingerprint;
    std::optional<qint64> port;
    QString version; // protocol version text, "K10"
    std::optional<qint64> monitorCount;

    bool operator==(const RegisterDto &) const = default;

    // The sender seen at `address`; `fallbackPort` stands in for a missing port, unknown for a
    // missing type.
    Device toDevice(const QString &address, qint64 fallbackPort) const;

    static constexpr char typeName[] = "RegisterDto";
    Json toJson() const;
    static RegisterDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const RegisterDto &dto, size_t seed = 0) noexcept;
