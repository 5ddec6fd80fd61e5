#pragma once

#include <map>

#include <QString>

#include "core/records/FileDto.h"
#include "core/records/JsonFwd.h"

// Body of the pre-upload request: the files of a transfer, each under its id.
struct PrepareUploadRequestDto
{
    QString pairId;
    std::map<QString, FileDto> files;

    bool operator==(const PrepareUploadRequestDto &) const = default;

    static constexpr char typeName[] = "PrepareUploadRequestDto";
    Json toJson() const;
    // Every file is read strictly (FileDto); one bad file fails the whole body.
    static PrepareUploadRequestDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const PrepareUploadRequestDto &dto, size_t seed = 0) noexcept;
