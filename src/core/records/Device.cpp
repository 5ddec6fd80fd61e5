#include "core/records/Device.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json Device::toJson() const
{
    Json json = Json::object();
    json["ip"] = JsonWrite::text(ip);
    json["port"] = JsonWrite::integer(port);
    json["fingerprint"] = JsonWrite::text(fingerprint);
    json["alias"] = JsonWrite::text(alias);
    json["deviceModel"] = JsonWrite::optional(deviceModel, JsonWrite::text);
    json["deviceType"] = JsonWrite::text(deviceTypeName(deviceType));
    json["monitorCount"] = JsonWrite::optional(monitorCount, JsonWrite::integer);
    return json;
}

Device Device::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return Device {
        .ip = reader.text("ip"),
        .port = reader.integer("port"),
        .fingerprint = reader.text("fingerprint"),
        .alias = reader.text("alias"),
        .deviceModel = reader.optionalText("deviceModel"),
        .deviceType = reader.enumeration("deviceType", deviceTypeFromName, DeviceType::unknown),
        .monitorCount = reader.optionalInteger("monitorCount"),
    };
}

QString Device::toString() const
{
    return RecordText(typeName)
        .field("ip", ip)
        .field("port", port)
        .field("fingerprint", fingerprint)
        .field("alias", alias)
        .field("deviceModel", deviceModel)
        .field("deviceType", deviceType)
        .field("monitorCount", monitorCount)
        .toString();
}

size_t qHash(const Device &device, size_t seed) noexcept
{
    return hashFields(seed, device.ip, device.port, device.fingerprint, device.alias, device.deviceModel,
        device.deviceType, device.monitorCount);
}
