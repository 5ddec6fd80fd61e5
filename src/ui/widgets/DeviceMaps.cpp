#include "ui/widgets/DeviceMaps.h"

#include "core/records/PeerText.h"

namespace {

constexpr qint64 kMaxPort = 65535;

QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

QVariantMap deviceToMap(const Device &device)
{
    QVariantMap map {
        { QStringLiteral("ip"), device.ip },
        { QStringLiteral("port"), device.port },
        { QStringLiteral("fingerprint"), device.fingerprint },
        { QStringLiteral("alias"), device.alias },
        { QStringLiteral("deviceType"), int(device.deviceType) },
        { QStringLiteral("name"), singleLine(device.alias) },
    };
    if (device.deviceModel)
        map.insert(QStringLiteral("deviceModel"), *device.deviceModel);
    if (device.monitorCount)
        map.insert(QStringLiteral("monitorCount"), *device.monitorCount);
    return map;
}

std::optional<Device> deviceFromMap(const QVariantMap &map)
{
    bool portOk = false;
    const qint64 port = map.value(QStringLiteral("port")).toLongLong(&portOk);
    const QString ip = text(map, "ip");
    const QString fingerprint = text(map, "fingerprint");
    if (!portOk || port < 1 || port > kMaxPort || ip.isEmpty() || fingerprint.isEmpty())
        return std::nullopt;
    const int type = map.value(QStringLiteral("deviceType"), int(DeviceType::unknown)).toInt();
    Device device {
        .ip = ip,
        .port = port,
        .fingerprint = fingerprint,
        .alias = text(map, "alias"),
        .deviceType
        = type >= 0 && type <= int(DeviceType::thisDevice) ? DeviceType(type) : DeviceType::unknown,
    };
    if (map.contains(QStringLiteral("deviceModel")))
        device.deviceModel = text(map, "deviceModel");
    if (map.contains(QStringLiteral("monitorCount")))
        device.monitorCount = map.value(QStringLiteral("monitorCount")).toLongLong();
    return device;
}

QVariantMap favoriteToMap(const FavoriteDevice &record)
{
    QVariantMap map = deviceToMap(record.toDevice(record.ip));
    map.insert(QStringLiteral("allowCapture"), record.allowCapture);
    map.insert(QStringLiteral("hideDevice"), record.hideDevice);
    map.insert(QStringLiteral("name"), shownName(record));
    if (record.editedAlias)
        map.insert(QStringLiteral("editedAlias"), *record.editedAlias);
    return map;
}

FavoriteDevice withUserOptions(const FavoriteDevice &record, const QVariantMap &map)
{
    const QString edited = text(map, "editedAlias");
    FavoriteDevice result = record;
    result.editedAlias = edited.isEmpty() ? std::nullopt : std::optional<QString>(edited);
    result.allowCapture = map.value(QStringLiteral("allowCapture"), record.allowCapture).toBool();
    result.hideDevice = map.value(QStringLiteral("hideDevice"), record.hideDevice).toBool();
    return result;
}
