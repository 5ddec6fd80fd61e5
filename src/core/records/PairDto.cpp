#include "core/records/PairDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json PairDto::toJson() const
{
    Json json = Json::object();
    json["info"] = info.toJson();
    json["pairId"] = JsonWrite::text(pairId);
    return json;
}

PairDto PairDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return PairDto {
        .info = reader.record<RegisterDto>("info"),
        .pairId = reader.text("pairId"),
    };
}

QString PairDto::toString() const
{
    return RecordText(typeName).field("info", info).field("pairId", pairId).toString();
}

size_t qHash(const PairDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.info, dto.pairId);
}
