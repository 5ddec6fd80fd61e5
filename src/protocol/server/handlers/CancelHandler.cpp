#include "protocol/server/handlers/CancelHandler.h"

#include "core/records/SessionStatus.h"
#include "core/state/NetworkLog.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

// Only the sender of the incoming session may end it (and, once it is sending, only with its
// session id). Outgoing sessions do not exist in this build, so a cancel without an incoming
// session is refused.
QCoro::Task<HttpResponse> handleCancel(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const QString ip = requestIp(request);
    addNetworkLog(QStringLiteral("[TCP] Received /CANCEL from %1").arg(ip));
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    co_return co_await handlers.runSerialized<HttpResponse>(
        [&](std::optional<ReceiveSessionState> session) -> QCoro::Task<HttpResponse> {
            const HttpResponse refused = jsonError(403, QStringLiteral("No permission"));
            if (!session || session->sender.ip != ip)
                co_return refused;
            if (session->status != SessionStatus::waiting && sessionId != session->sessionId)
                co_return refused;
            if (session->status != SessionStatus::waiting && session->status != SessionStatus::sending)
                co_return refused;
            handlers.context().update(
                [](const ServerState &state) { return state.copyWith({ .session = std::nullopt }); });
            co_return jsonResponse(200);
        });
}
