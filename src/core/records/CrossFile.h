#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/records/FileType.h"
#include "core/records/JsonFwd.h"

// A local file offered for sending, on disk (`path`) or in memory (`bytes`).
// It has no copy operation.
struct CrossFile
{
    QString name;
    FileType fileType = FileType::other;
    qint64 size = 0;
    std::optional<QByteArray> thumbnail;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
    std::optional<QDateTime> timestamp; // carried into the FileDto's timestamp
    std::optional<QString> fingerprint; // the device that first took the picture
    std::optional<QString> alias;

    bool operator==(const CrossFile &) const = default;

    static constexpr char typeName[] = "CrossFile";
    // Byte buffers are JSON arrays of numbers.
    Json toJson() const;
    static CrossFile fromJson(const Json &json);
    // Its own form: buffers by their byte count, and without the last three fields.
    QString toString() const;
};

size_t qHash(const CrossFile &file, size_t seed = 0) noexcept;
