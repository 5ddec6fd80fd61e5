#include "protocol/server/handlers/CaptureHandler.h"

#include <QTimer>

#include "core/logging/LogSafe.h"
#include "core/records/CaptureDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/server/http/HttpRequest.h"

QCoro::Task<HttpResponse> handleCapture(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const QString ip = requestIp(request);
    if (!handlers.transferLimiter().allowRequest(ip))
        co_return tooManyRequests();
    addNetworkLog(QStringLiteral("[TCP] Received /CAPTURE from %1").arg(ip));
    // Checked before the body is read: a busy receiver refuses at once.
    if (handlers.context().currentSession())
        co_return jsonError(409, QStringLiteral("Blocked by another session"));
    auto body = co_await readJsonBody<CaptureDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const CaptureDto dto = std::get<CaptureDto>(std::move(body));

    // The token alone is not enough: the caller must present the certificate of the device the
    // token was issued to.
    const std::optional<FavoriteDevice> record = handlers.parts().pairedDevices.findById(dto.pairId);
    if (!record || !record->pairId || !callerIdentity(request).proves(record->fingerprint))
        co_return jsonError(401, QStringLiteral("Unpaired devices"));
    if (!record->allowCapture)
        co_return jsonError(403, QStringLiteral("No permission to capture"));

    // The capture starts once this answer is out: the requester is not kept waiting for it.
    if (const auto &captureRequested = handlers.parts().routes.captureRequested) {
        QTimer::singleShot(0, &handlers.context().notifier(),
            [captureRequested, dto, requester = *record, ip] { captureRequested(dto, requester, ip); });
    }
    addNetworkLog(QStringLiteral("[TCP] Allowed capture from %1, %2").arg(logSafe(record->alias), ip));
    co_return jsonResponse(200, Json("OK"));
}
