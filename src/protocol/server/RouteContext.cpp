#include "protocol/server/RouteContext.h"

#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/RequestHandlers.h"

RegisterDto ownServerDescription(const RouteContext &route)
{
    const DeviceRawInfo &machine = route.handlers->parts().deviceRawInfo;
    return RegisterDto {
        .alias = route.alias,
        .deviceModel = machine.deviceModel,
        .deviceType = machine.deviceType,
        .fingerprint = route.fingerprint,
        .port = route.port,
        .version = kProtocolVersion,
        .monitorCount = machine.monitorCount,
    };
}
