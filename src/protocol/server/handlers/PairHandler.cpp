#include "protocol/server/handlers/PairHandler.h"

#include "core/records/PairDto.h"
#include "core/settings/SettingsNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

QCoro::Task<HttpResponse> handlePair(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const CallerIdentity caller = callerIdentity(request);
    if (!handlers.pairLimiter().allowRequest(caller.ip()))
        co_return tooManyRequests();
    auto body = co_await readJsonBody<PairDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const PairDto &dto = std::get<PairDto>(body);

    // Who is asking is what the certificate proves; the body's claim only counts when it agrees.
    const std::optional<QString> proven
        = caller.proves(dto.info.fingerprint) ? caller.certificateFingerprint() : std::nullopt;

    // From here until the request is made pending nothing waits, so no second request can slip in.
    PairingApprover &approver = handlers.parts().pairingApprover;
    if (const std::optional<int> status = approver.blockedStatus(proven))
        co_return jsonError(*status, QStringLiteral("Blocked by another session"));
    if (!isCompatibleProtocolVersion(dto.info.version))
        co_return jsonError(405, QStringLiteral("Not allowed"));
    if (handlers.parts().settings.state().blockUnpaired) {
        const std::optional<FavoriteDevice> known
            = proven ? handlers.parts().pairedDevices.findByFingerprint(*proven) : std::nullopt;
        if (!known || !known->pairId)
            co_return jsonError(404, QStringLiteral("Not available"));
    }
    // A caller that claims a fingerprint it cannot prove is nobody we could pair with: it must
    // neither reach this device's user under another device's name nor replace that device's
    // record.
    if (!proven)
        co_return jsonError(404, QStringLiteral("Not available"));

    QCoro::Task<std::optional<QString>> asking = approver.askUser(
        PairingRequest { .dto = dto, .fingerprint = *proven, .ip = caller.ip(), .serverPort = route.port });
    const std::optional<QString> token = co_await asking;
    if (token)
        co_return jsonRecordResponse(200, PairDto { .info = ownServerDescription(route), .pairId = *token });
    co_return jsonError(403, QStringLiteral("Pairing request declined"));
}
