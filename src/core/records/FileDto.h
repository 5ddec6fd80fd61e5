#pragma once

#include <optional>

#include <QString>

#include "core/records/FileType.h"
#include "core/records/JsonFwd.h"

// The description of one file in a transfer. Its JSON form is its own: absent fields are left
// out, "fileType" carries the MIME type of `fileName`, and reading is strict.
struct FileDto
{
    QString id;
    QString fileName;
    qint64 size = 0;
    FileType fileType = FileType::other;
    std::optional<QString> hash;
    std::optional<QString> preview;
    std::optional<qint64> timestamp; // milliseconds since 1970-01-01T00:00:00Z
    std::optional<QString> fingerprint;
    std::optional<QString> alias;

    // timestamp, fingerprint and alias take no part.
    bool operator==(const FileDto &other) const;

    static constexpr char typeName[] = "FileDto";
    Json toJson() const;
    static FileDto fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const FileDto &file, size_t seed = 0) noexcept;

// "image/png" and the like give their kind; a text without "/" is read as a value name.
FileType fileTypeFromMimeOrName(const QString &text);
