#include "protocol/server/handlers/PairHandler.h"

#include "core/logging/LogSafe.h"
#include "core/records/PairDto.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

// Approval by this device's user is not available in this build, so every request that passes
// the checks is declined as if the user had said no.
QCoro::Task<HttpResponse> handlePair(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const QString ip = requestIp(request);
    if (!handlers.pairLimiter().allowRequest(ip))
        co_return jsonError(429, QStringLiteral("Too many requests"));
    auto body = co_await readJsonBody<PairDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const PairDto &dto = std::get<PairDto>(body);

    if (const std::optional<ServerState> state = handlers.context().stateOrNone();
        state && state->pairFingerprint) {
        co_return jsonError(*state->pairFingerprint == dto.info.fingerprint ? 429 : 409,
            QStringLiteral("Blocked by another session"));
    }
    if (!isCompatibleProtocolVersion(dto.info.version))
        co_return jsonError(405, QStringLiteral("Not allowed"));
    if (handlers.parts().settings.state().blockUnpaired) {
        // Only a device that is paired, and proves it with its certificate, may ask again.
        const std::optional<FavoriteDevice> known
            = handlers.parts().pairedDevices.findByFingerprint(dto.info.fingerprint);
        if (!known || !known->pairId || !callerProvesFingerprint(request, dto.info.fingerprint))
            co_return jsonError(404, QStringLiteral("Not available"));
    }

    const QString alias = logSafe(dto.info.alias);
    addNetworkLog(QStringLiteral("[TCP] Received /PAIR from %1, %2").arg(alias, ip));
    addNetworkLog(QStringLiteral("[TCP] Declined pairing with %1, %2").arg(alias, ip));
    co_return jsonError(403, QStringLiteral("Pairing request declined"));
}
