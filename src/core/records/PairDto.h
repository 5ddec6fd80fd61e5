#pragma once

#include <QString>

#include "core/records/JsonFwd.h"
#include "core/records/RegisterDto.h"

// Body of a pairing request and of its positive answer.
struct PairDto
{
    RegisterDto info;
    QString pairId; // the token the sender issued for the receiver

    bool operator==(const PairDto &) const = default;

    static constexpr char typeName[] = "PairDto";
    Json toJson() const;
    static PairDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const PairDto &dto, size_t seed = 0) noexcept;
