#include "core/records/RegisterDto.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Device RegisterDto::toDevice(const QString &address, qint64 fallbackPort) const
{
    return Device {
        .ip = address,
        .port = port.value_or(fallbackPort),
        .fingerprint = fingerprint,
        .alias = alias,
        .deviceModel = deviceModel,
        .deviceType = deviceType.value_or(DeviceType::unknown),
        .monitorCount = monitorCount,
    };
}

Json RegisterDto::toJson() const
{
    Json json = Json::object();
    json["alias"] = JsonWrite::text(alias);
    json["deviceModel"] = JsonWrite::optional(deviceModel, JsonWrite::text);
    json["deviceType"] = JsonWrite::optional(
        deviceType, [](DeviceType type) { return JsonWrite::text(deviceTypeName(type)); });
    json["fingerprint"] = JsonWrite::text(fingerprint);
    json["port"] = JsonWrite::optional(port, JsonWrite::integer);
    json["version"] = JsonWrite::text(version);
    json["monitorCount"] = JsonWrite::optional(monitorCount, JsonWrite::integer);
    return json;
}

RegisterDto RegisterDto::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return RegisterDto {
        .alias = reader.text("alias"),
        .deviceModel = reader.optionalText("deviceModel"),
        .deviceType = reader.optionalEnumeration("deviceType", deviceTypeFromName, DeviceType::unknown),
        .fingerprint = reader.text("fingerprint"),
        .port = reader.optionalInteger("port"),
        .version = reader.text("version"),
        .monitorCount = reader.optionalInteger("monitorCount"),
    };
}

QString RegisterDto::toString() const
{
    return RecordText(typeName)
        .field("alias", alias)
        .field("deviceModel", deviceModel)
        .field("deviceType", deviceType)
        .field("fingerprint", fingerprint)
        .field("port", port)
        .field("version", version)
        .field("monitorCount", monitorCount)
        .toString();
}

size_t qHash(const RegisterDto &dto, size_t seed) noexcept
{
    return hashFields(seed, dto.alias, dto.deviceModel, dto.deviceType, dto.fingerprint, dto.port,
        dto.version, dto.monitorCount);
}
