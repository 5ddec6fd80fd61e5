#include "core/records/DeviceType.h"

#include <array>

namespace {

constexpr std::array<DeviceType, 7> kAll = { DeviceType::android, DeviceType::ios, DeviceType::mac,
    DeviceType::windows, DeviceType::linux, DeviceType::unknown, DeviceType::thisDevice };

} // namespace

QString deviceTypeName(DeviceType type)
{
    switch (type) {
    case DeviceType::android:
        return QStringLiteral("android");
    case DeviceType::ios:
        return QStringLiteral("ios");
    case DeviceType::mac:
        return QStringLiteral("mac");
    case DeviceType::windows:
        return QStringLiteral("windows");
    case DeviceType::linux:
        return QStringLiteral("linux");
    case DeviceType::unknown:
        return QStringLiteral("unknown");
    case DeviceType::thisDevice:
        return QStringLiteral("thisDevice");
    }
    return QStringLiteral("unknown");
}

std::optional<DeviceType> deviceTypeFromName(const QString &name)
{
    for (const DeviceType type : kAll) {
        if (deviceTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

QString toText(DeviceType type)
{
    return QStringLiteral("DeviceType.") + deviceTypeName(type);
}

bool isNotMobile(DeviceType type)
{
    return type != DeviceType::android && type != DeviceType::ios;
}
