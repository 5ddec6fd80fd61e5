#include "protocol/server/handlers/InfoHandler.h"

#include "core/state/NetworkLog.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

QCoro::Task<HttpResponse> handleInfo(RouteContext route, HttpRequest &request)
{
    const QString ip = requestIp(request);
    if (!route.handlers->infoLimiter().allowRequest(ip))
        co_return tooManyRequests();
    // Exact comparison: this is the answer the server's own readiness probe and self-check wait for.
    if (request.queryValue(u"deviceId") == route.fingerprint)
        co_return jsonError(412, QStringLiteral("Self-discovered"));
    if (request.queryValue(u"announce")) {
        addNetworkLog(QStringLiteral("[TCP] Received /INFO from %1").arg(ip));
        // The caller is looked at after this answer has gone; the info request carries no port of
        // its own, so the probe asks this server's port. Its outcome does not concern the caller.
        if (const auto &probeBack = route.handlers->parts().routes.probeBack)
            probeBack(ip, route.port);
    }
    co_return jsonRecordResponse(200, ownServerDescription(route));
}
