#include "core/records/FavoriteDevice.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

FavoriteDevice FavoriteDevice::copyWith(const Changes &changes) const
{
    FavoriteDevice copy = *this;
    applyReplacement(changes.ip, copy.ip);
    applyReplacement(changes.port, copy.port);
    applyReplacement(changes.alias, copy.alias);
    changes.pairId.applyTo(copy.pairId);
    applyReplacement(changes.allowCapture, copy.allowCapture);
    applyReplacement(changes.hideDevice, copy.hideDevice);
    changes.monitor.applyTo(copy.monitor);
    changes.editedAlias.applyTo(copy.editedAlias);
    return copy;
}

Device FavoriteDevice::toDevice(const QString &address) const
{
    return Device {
        .ip = address,
        .port = port,
        .fingerprint = fingerprint,
        .alias = alias,
        .deviceModel = deviceModel,
        .deviceType = deviceType,
        .monitorCount = std::nullopt,
    };
}

Json FavoriteDevice::toJson() const
{
    Json json = Json::object();
    json["id"] = JsonWrite::text(id);
    json["fingerprint"] = JsonWrite::text(fingerprint);
    json["ip"] = JsonWrite::text(ip);
    json["port"] = JsonWrite::integer(port);
    json["alias"] = JsonWrite::text(alias);
    json["deviceType"] = JsonWrite::text(deviceTypeName(deviceType));
    json["deviceModel"] = JsonWrite::optional(deviceModel, JsonWrite::text);
    json["pairId"] = JsonWrite::optional(pairId, JsonWrite::text);
    json["allowCapture"] = JsonWrite::flag(allowCapture);
    json["hideDevice"] = JsonWrite::flag(hideDevice);
    json["monitor"] = JsonWrite::optional(monitor, JsonWrite::integer);
    json["editedAlias"] = JsonWrite::optional(editedAlias, JsonWrite::text);
    return json;
}

FavoriteDevice FavoriteDevice::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return FavoriteDevice {
        .id = reader.text("id"),
        .fingerprint = reader.text("fingerprint"),
        .ip = reader.text("ip"),
        .port = reader.integer("port"),
        .alias = reader.text("alias"),
        .deviceType = reader.enumeration("deviceType", deviceTypeFromName, DeviceType::unknown),
        .deviceModel = reader.optionalText("deviceModel"),
        .pairId = reader.optionalText("pairId"),
        .allowCapture = reader.flagOr("allowCapture", true),
        .hideDevice = reader.flagOr("hideDevice", false),
        .monitor = reader.optionalInteger("monitor"),
        .editedAlias = reader.optionalText("editedAlias"),
    };
}

QString FavoriteDevice::toString() const
{
    return RecordText(typeName)
        .field("id", id)
        .field("fingerprint", fingerprint)
        .field("ip", ip)
        .field("port", port)
        .field("alias", alias)
        .field("deviceType", deviceType)
        .field("deviceModel", deviceModel)
        .field("pairId", pairId)
        .field("allowCapture", allowCapture)
        .field("hideDevice", hideDevice)
        .field("monitor", monitor)
        .field("editedAlias", editedAlias)
        .toString();
}

size_t qHash(const FavoriteDevice &device, size_t seed) noexcept
{
    return hashFields(seed, device.id, device.fingerprint, device.ip, device.port, device.alias,
        device.deviceType, device.deviceModel, device.pairId, device.allowCapture, device.hideDevice,
        device.monitor, device.editedAlias);
}
