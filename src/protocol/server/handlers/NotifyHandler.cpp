#include "protocol/server/handlers/NotifyHandler.h"

#include "core/records/NotifyDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/http/HttpRequest.h"

// Paired records are not consulted in this build: every caller is answered as an unpaired one.
QCoro::Task<HttpResponse> handleNotify(RouteContext route, HttpRequest &request)
{
    Q_UNUSED(route);
    auto body = co_await readJsonBody<NotifyDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const NotifyDto &dto = std::get<NotifyDto>(body);
    addNetworkLog(QStringLiteral("[TCP] Received /NOTIFY:%1 from %2").arg(dto.code).arg(requestIp(request)));
    co_return jsonError(401, QStringLiteral("Unpaired devices"));
}
