#include "core/settings/HiddenDeviceTypes.h"

namespace {

constexpr DeviceType kAllTypes[] = { DeviceType::android, DeviceType::ios, DeviceType::mac,
    DeviceType::windows, DeviceType::linux, DeviceType::unknown, DeviceType::thisDevice };

qint64 bitOf(DeviceType type)
{
    return qint64(1) << static_cast<int>(type);
}

} // namespace

qint64 hiddenDeviceTypesMask(const QList<DeviceType> &types)
{
    qint64 mask = 0;
    for (const DeviceType type : types)
        mask |= bitOf(type);
    return mask;
}

QList<DeviceType> hiddenDeviceTypes(qint64 mask)
{
    QList<DeviceType> types;
    for (const DeviceType type : kAllTypes) {
        if (mask & bitOf(type))
            types.append(type);
    }
    return types;
}
