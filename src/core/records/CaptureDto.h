#pragma once

#include <optional>

#include <QString>

#include "core/records/JsonFwd.h"

// Body of a capture request.
struct CaptureDto
{
    QString pairId;
    QString captureId;
    qint64 captureMode = 0; // 1 captures the active window; anything else the display `monitor`
    std::optional<qint64> monitor;
    std::optional<bool> includeCursor; // absent: the capturing device's own setting

    bool operator==(const CaptureDto &) const = default;

    static constexpr char typeName[] = "CaptureDto";
    Json toJson() const;
    static CaptureDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const CaptureDto &dto, size_t seed = 0) noexcept;
