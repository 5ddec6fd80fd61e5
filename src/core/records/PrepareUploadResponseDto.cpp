#include "core/records/PrepareUploadResponseDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json PrepareUploadResponseDto::toJson() const
{
    Json json = Json::object();
    json["sessionId"] = JsonWrite::text(sessionId);
    json["files"] = JsonWrite::map(files, JsonWrite::text);
    return json;
}

PrepareUploadResponseDto PrepareUploadResponseDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return PrepareUploadResponseDto {
        .sessionId = reader.text("sessionId"),
        .files = reader.map("files", JsonValue::text),
    };
}

QString PrepareUploadResponseDto::toString() const
{
    return RecordText(typeName).field("sessionId", sessionId).field("files", files).toString();
}

size_t qHash(const PrepareUploadResponseDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.sessionId, dto.files);
}
