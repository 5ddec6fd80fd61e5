#include "protocol/server/RouteContext.h"

#include <stdexcept>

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

IncomingTransfer &incomingTransferOf(const RouteContext &route)
{
    IncomingTransfer *transfer = route.handlers->incomingTransfer();
    if (!transfer)
        throw std::logic_error("No incoming transfer is installed");
    return *transfer;
}
