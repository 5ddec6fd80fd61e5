#include "protocol/server/handlers/NotifyHandler.h"

#include <QTimer>

#include "core/records/NotifyDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/server/http/HttpRequest.h"

namespace {

constexpr qint64 kCaptureFailedCode = -1;

} // namespace

QCoro::Task<HttpResponse> handleNotify(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    auto body = co_await readJsonBody<NotifyDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const NotifyDto &dto = std::get<NotifyDto>(body);
    addNetworkLog(QStringLiteral("[TCP] Received /NOTIFY:%1 from %2").arg(dto.code).arg(requestIp(request)));

    // The token counts only from the device it was issued to, proven by its certificate.
    const std::optional<FavoriteDevice> record = handlers.parts().pairedDevices.findById(dto.pairId);
    if (!record || !record->pairId || !callerIdentity(request).proves(record->fingerprint))
        co_return jsonError(401, QStringLiteral("Unpaired devices"));

    // Shown after the answer has gone; other codes are not ours to act on.
    if (dto.code == kCaptureFailedCode) {
        if (const auto &captureFailed = handlers.parts().routes.captureFailed)
            QTimer::singleShot(0, &handlers.context().notifier(),
                [captureFailed, sender = *record] { captureFailed(sender); });
    }
    co_return jsonResponse(200, Json("OK"));
}
