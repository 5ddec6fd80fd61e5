#include "protocol/server/handlers/CaptureHandler.h"

#include "core/records/CaptureDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

// Paired records are not consulted in this build: every caller is answered as an unpaired one.
QCoro::Task<HttpResponse> handleCapture(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const QString ip = requestIp(request);
    if (!handlers.transferLimiter().allowRequest(ip))
        co_return jsonError(429, QStringLiteral("Too many requests"));
    addNetworkLog(QStringLiteral("[TCP] Received /CAPTURE from %1").arg(ip));
    // Checked before the body is read: a busy receiver refuses at once.
    if (handlers.context().currentSession())
        co_return jsonError(409, QStringLiteral("Blocked by another session"));
    auto body = co_await readJsonBody<CaptureDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    co_return jsonError(401, QStringLiteral("Unpaired devices"));
}
