#include "core/records/FileDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/MimeType.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

bool FileDto::operator==(const FileDto &other) const
{
    return id == other.id && fileName == other.fileName && size == other.size && fileType == other.fileType
        && hash == other.hash && preview == other.preview;
}

FileType fileTypeFromMimeOrName(const QString &text)
{
    if (!text.contains(QLatin1Char('/')))
        return fileTypeFromName(text).value_or(FileType::other);
    if (text.startsWith(QLatin1String("image/")))
        return FileType::image;
    if (text.startsWith(QLatin1String("video/")))
        return FileType::video;
    if (text.startsWith(QLatin1String("audio/")))
        return FileType::audio;
    if (text == QLatin1String("application/pdf"))
        return FileType::pdf;
    if (text.startsWith(QLatin1String("text/")))
        return FileType::text;
    if (text == QLatin1String("application/vnd.android.package-archive"))
        return FileType::apk;
    return FileType::other;
}

Json FileDto::toJson() const
{
    Json json = Json::object();
    json["id"] = JsonWrite::text(id);
    json["fileName"] = JsonWrite::text(fileName);
    json["size"] = JsonWrite::integer(size);
    json["fileType"] = JsonWrite::text(mimeTypeOf(fileName));
    if (hash)
        json["hash"] = JsonWrite::text(*hash);
    if (preview)
        json["preview"] = JsonWrite::text(*preview);
    if (timestamp)
        json["timestamp"] = JsonWrite::integer(*timestamp);
    if (fingerprint)
        json["fingerprint"] = JsonWrite::text(*fingerprint);
    if (alias)
        json["alias"] = JsonWrite::text(*alias);
    return json;
}

FileDto FileDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName, JsonObjectReader::TypeKey::Ignored);
    return FileDto {
        .id = reader.required("id", JsonValue::strictText),
        .fileName = reader.required("fileName", JsonValue::strictText),
        .size = reader.required("size", JsonValue::strictInteger),
        .fileType = fileTypeFromMimeOrName(reader.required("fileType", JsonValue::strictText)),
        .hash = reader.optional("hash", JsonValue::strictText),
        .preview = reader.optional("preview", JsonValue::strictText),
        .timestamp = reader.optional("timestamp", JsonValue::strictInteger),
        .fingerprint = reader.optional("fingerprint", JsonValue::strictText),
        .alias = reader.optional("alias", JsonValue::strictText),
    };
}

QString FileDto::toString() const
{
    return RecordText(typeName)
        .field("id", id)
        .field("fileName", fileName)
        .field("size", size)
        .field("fileType", fileType)
        .field("hash", hash)
        .field("preview", preview)
        .field("timestamp", timestamp)
        .field("fingerprint", fingerprint)
        .field("alias", alias)
        .toString();
}

size_t qHash(const FileDto &file, size_t seed) noexcept
{
    return hashFields(seed, file.id, file.fileName, file.size, file.fileType, file.hash, file.preview);
}
