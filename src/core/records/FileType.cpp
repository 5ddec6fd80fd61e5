#include "core/records/FileType.h"

#include <array>

namespace {

constexpr std::array<FileType, 7> kAll = { FileType::image, FileType::video, FileType::audio, FileType::pdf,
    FileType::text, FileType::apk, FileType::other };

struct ExtensionGroup
{
    std::initializer_list<const char *> extensions;
    FileType type;
};

} // namespace

QString fileTypeName(FileType type)
{
    switch (type) {
    case FileType::image:
        return QStringLiteral("image");
    case FileType::video:
        return QStringLiteral("video");
    case FileType::audio:
        return QStringLiteral("audio");
    case FileType::pdf:
        return QStringLiteral("pdf");
    case FileType::text:
        return QStringLiteral("text");
    case FileType::apk:
        return QStringLiteral("apk");
    case FileType::other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

std::optional<FileType> fileTypeFromName(const QString &name)
{
    for (const FileType type : kAll) {
        if (fileTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

QString toText(FileType type)
{
    return QStringLiteral("FileType.") + fileTypeName(type);
}

FileType fileTypeFromExtension(const QString &fileName)
{
    static const ExtensionGroup groups[] = {
        { { "bmp", "jpg", "jpeg", "heic", "png", "gif", "webp", "tif", "tiff" }, FileType::image },
        { { "mp4", "mov" }, FileType::video },
        { { "mp3", "wav", "m4a", "ogg", "wma", "aac", "flac" }, FileType::audio },
        { { "pdf" }, FileType::pdf },
        { { "txt" }, FileType::text },
        { { "apk" }, FileType::apk },
    };
    const qsizetype point = fileName.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return FileType::other;
    const QString extension = fileName.mid(point + 1).toLower();
    for (const ExtensionGroup &group : groups) {
        for (const char *candidate : group.extensions) {
            if (extension == QLatin1String(candidate))
                return group.type;
        }
    }
    return FileType::other;
}
