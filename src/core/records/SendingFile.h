#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "core/records/Clearable.h"
#include "core/records/FileDto.h"
#include "core/records/FileStatus.h"

// One file of an outgoing session.
struct SendingFile
{
    FileDto file;
    FileStatus status = FileStatus::queue;
    std::optional<QString> token; // issued by the receiver
    std::optional<QByteArray> thumbnail;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
    std::optional<QString> errorMessage;

    bool operator==(const SendingFile &) const = default;

    struct Changes
    {
        std::optional<FileStatus> status;
        Clearable<QString> token;
        Clearable<QString> errorMessage;
    };
    SendingFile copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "SendingFile";
    // Buffers appear as their byte counts.
    QString toString() const;
};

size_t qHash(const SendingFile &file, size_t seed = 0) noexcept;
