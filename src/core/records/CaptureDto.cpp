#include "core/records/CaptureDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json CaptureDto::toJson() const
{
    Json json = Json::object();
    json["pairId"] = JsonWrite::text(pairId);
    json["captureId"] = JsonWrite::text(captureId);
    json["captureMode"] = JsonWrite::integer(captureMode);
    json["monitor"] = JsonWrite::optional(monitor, JsonWrite::integer);
    json["includeCursor"] = JsonWrite::optional(includeCursor, JsonWrite::flag);
    return json;
}

CaptureDto CaptureDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return CaptureDto {
        .pairId = reader.text("pairId"),
        .captureId = reader.text("captureId"),
        .captureMode = reader.integer("captureMode"),
        .monitor = reader.optionalInteger("monitor"),
        .includeCursor = reader.optionalFlag("includeCursor"),
    };
}

QString CaptureDto::toString() const
{
    return RecordText(typeName)
        .field("pairId", pairId)
        .field("captureId", captureId)
        .field("captureMode", captureMode)
        .field("monitor", monitor)
        .field("includeCursor", includeCursor)
        .toString();
}

size_t qHash(const CaptureDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.pairId, dto.captureId, dto.captureMode, dto.monitor, dto.includeCursor);
}
