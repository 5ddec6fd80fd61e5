#include "core/records/PrepareUploadRequestDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json PrepareUploadRequestDto::toJson() const
{
    Json json = Json::object();
    json["pairId"] = JsonWrite::text(pairId);
    json["files"] = JsonWrite::map(files, [](const FileDto &file) { return file.toJson(); });
    return json;
}

PrepareUploadRequestDto PrepareUploadRequestDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return PrepareUploadRequestDto {
        .pairId = reader.text("pairId"),
        .files = reader.map("files", [](const Json &value) { return FileDto::fromJson(value); }),
    };
}

QString PrepareUploadRequestDto::toString() const
{
    return RecordText(typeName).field("pairId", pairId).field("files", files).toString();
}

size_t qHash(const PrepareUploadRequestDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.pairId, dto.files);
}
