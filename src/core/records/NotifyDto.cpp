#include "core/records/NotifyDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json NotifyDto::toJson() const
{
    Json json = Json::object();
    json["pairId"] = JsonWrite::text(pairId);
    json["code"] = JsonWrite::integer(code);
    json["text"] = JsonWrite::optional(text, JsonWrite::text);
    return json;
}

NotifyDto NotifyDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return NotifyDto {
        .pairId = reader.text("pairId"),
        .code = reader.integer("code"),
        .text = reader.optionalText("text"),
    };
}

QString NotifyDto::toString() const
{
    return RecordText(typeName).field("pairId", pairId).field("code", code).field("text", text).toString();
}

size_t qHash(const NotifyDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.pairId, dto.code, dto.text);
}
