#pragma once

#include <map>

#include <QString>

#include "core/records/JsonFwd.h"

// Answer to the pre-upload request: the receiver's session and a token per accepted file id.
struct PrepareUploadResponseDto
{
    QString sessionId;
    std::map<QString, QString> files;

    bool operator==(const PrepareUploadResponseDto &) const = default;

    static constexpr char typeName[] = "PrepareUploadResponseDto";
    Json toJson() const;
    static PrepareUploadResponseDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const PrepareUploadResponseDto &dto, size_t seed = 0) noexcept;
