#include "core/state/DeviceInfo.h"

DeviceRawInfo deviceInfoFrom(const DeviceRawInfo &raw)
{
    return DeviceRawInfo { DeviceType::linux, raw.deviceModel, raw.monitorCount };
}
