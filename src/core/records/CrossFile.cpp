#include "core/records/CrossFile.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json CrossFile::toJson() const
{
    Json json = Json::object();
    json["name"] = JsonWrite::text(name);
    json["fileType"] = JsonWrite::text(fileTypeName(fileType));
    json["size"] = JsonWrite::integer(size);
    json["thumbnail"] = JsonWrite::optional(thumbnail, JsonWrite::bytes);
    json["path"] = JsonWrite::optional(path, JsonWrite::text);
    json["bytes"] = JsonWrite::optional(bytes, JsonWrite::bytes);
    json["timestamp"] = JsonWrite::optional(timestamp, JsonWrite::time);
    json["fingerprint"] = JsonWrite::optional(fingerprint, JsonWrite::text);
    json["alias"] = JsonWrite::optional(alias, JsonWrite::text);
    return json;
}

CrossFile CrossFile::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return CrossFile {
        .name = reader.text("name"),
        .fileType = reader.enumeration("fileType", fileTypeFromName, FileType::other),
        .size = reader.integer("size"),
        .thumbnail = reader.optionalBytes("thumbnail"),
        .path = reader.optionalText("path"),
        .bytes = reader.optionalBytes("bytes"),
        .timestamp = reader.optionalTime("timestamp"),
        .fingerprint = reader.optionalText("fingerprint"),
        .alias = reader.optionalText("alias"),
    };
}

QString CrossFile::toString() const
{
    return RecordText(typeName)
        .field("name", name)
        .field("fileType", fileType)
        .field("size", size)
        .raw("thumbnail", byteCountText(thumbnail))
        .field("path", path)
        .raw("bytes", byteCountText(bytes))
        .toString();
}

size_t qHash(const CrossFile &file, size_t seed) noexcept
{
    return hashFields(seed, file.name, file.fileType, file.size, file.thumbnail, file.path, file.bytes,
        file.timestamp, file.fingerprint, file.alias);
}
