#pragma once

#include <optional>

#include <QString>

#include "core/records/JsonFwd.h"

// Body of a notification; code -1 says that a requested capture failed.
struct NotifyDto
{
    QString pairId;
    qint64 code = 0;
    std::optional<QString> text; // for code -1 the captureId of the failed request

    bool operator==(const NotifyDto &) const = default;

    static constexpr char typeName[] = "NotifyDto";
    Json toJson() const;
    static NotifyDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const NotifyDto &dto, size_t seed = 0) noexcept;
