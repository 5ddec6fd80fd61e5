#pragma once

#include <optional>

#include <QString>

#include "core/records/Clearable.h"
#include "core/records/FileDto.h"
#include "core/records/FileStatus.h"

// One file of the incoming transfer session.
struct ReceivingFile
{
    FileDto file;
    FileStatus status = FileStatus::queue;
    std::optional<QString> token; // cleared when the upload starts, so it works only once
    std::optional<QString> desiredName;
    std::optional<QString> path;
    std::optional<QString> errorMessage;

    bool operator==(const ReceivingFile &) const = default;

    struct Changes
    {
        std::optional<FileStatus> status;
        Clearable<QString> token;
        Clearable<QString> path;
        Clearable<QString> errorMessage;
    };
    ReceivingFile copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "ReceivingFile";
    QString toString() const;
};

size_t qHash(const ReceivingFile &file, size_t seed = 0) noexcept;
