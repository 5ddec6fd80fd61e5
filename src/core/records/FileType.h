#pragma once

#include <optional>

#include <QString>

enum class FileType { image, video, audio, pdf, text, apk, other };

QString fileTypeName(FileType type);
// Exact, case-sensitive; nothing for a text that names no value (readers then take other).
std::optional<FileType> fileTypeFromName(const QString &name);
// "FileType.image"
QString toText(FileType type);
// The kind of a file by the lower-cased text after the last "." of its name; other when
// there is no point or the extension is not known.
FileType fileTypeFromExtension(const QString &fileName);
