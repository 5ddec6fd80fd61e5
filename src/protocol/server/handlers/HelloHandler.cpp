#include "protocol/server/handlers/HelloHandler.h"

#include "core/logging/LogSafe.h"
#include "core/records/RegisterDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

QCoro::Task<HttpResponse> handleHello(RouteContext route, HttpRequest &request)
{
    auto body = co_await readJsonBody<RegisterDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const RegisterDto &dto = std::get<RegisterDto>(body);
    // The port is where this device will call the sender back and what a paired record keeps.
    if (dto.port && (*dto.port < 1 || *dto.port > 65535))
        co_return jsonError(400, QStringLiteral("Request body malformed"));
    if (dto.fingerprint == route.fingerprint)
        co_return jsonError(412, QStringLiteral("Self-discovered"));
    if (!isCompatibleProtocolVersion(dto.version))
        co_return jsonError(405, QStringLiteral("Not allowed"));

    const QString ip = requestIp(request);
    addNetworkLog(QStringLiteral("[TCP] Received /HELLO from %1, %2").arg(logSafe(dto.alias), ip));
    if (callerIdentity(request).proves(dto.fingerprint)) {
        const ServerParts &parts = route.handlers->parts();
        const Device caller = dto.toDevice(ip, route.port);
        if (parts.routes.verifiedHello)
            parts.routes.verifiedHello(caller);
        // Awaited, so that a caller that gets 200 finds its paired record at its new address.
        co_await parts.pairedDevices.updatePairedEndpoint(dto.fingerprint, dto.alias, ip, caller.port);
    } else {
        // A body alone proves nothing: whoever claims a device's fingerprint without its
        // certificate learns who we are, but is neither listed nor allowed to move that
        // device's paired record.
        addNetworkLog(
            QStringLiteral("[TCP] Unverified /HELLO from %1, %2: no certificate for its fingerprint")
                .arg(logSafe(dto.alias), ip));
    }
    co_return jsonRecordResponse(200, ownServerDescription(route));
}
