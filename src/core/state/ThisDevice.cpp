#include "core/state/ThisDevice.h"

Device thisDevice(const DeviceRawInfo &deviceInfo, const StoredSecurityContext &security,
    const QStringList &localIps, const std::optional<RunningServerFacts> &server)
{
    return Device {
        .ip = localIps.isEmpty() ? QStringLiteral("-") : localIps.first(),
        .port = server ? server->port : -1,
        .fingerprint = security.certificateHash,
        .alias = server ? server->alias : QStringLiteral("-"),
        .deviceModel = deviceInfo.deviceModel,
        .deviceType = deviceInfo.deviceType,
        .monitorCount = deviceInfo.monitorCount,
    };
}
