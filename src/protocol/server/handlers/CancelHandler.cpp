#include "protocol/server/handlers/CancelHandler.h"

#include "core/state/NetworkLog.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/transfer/IncomingTransfer.h"

QCoro::Task<HttpResponse> handleCancel(RouteContext route, HttpRequest &request)
{
    IncomingTransfer &transfer = incomingTransferOf(route);
    const CallerIdentity caller = callerIdentity(request);
    addNetworkLog(QStringLiteral("[TCP] Received /CANCEL from %1").arg(caller.ip()));
    QCoro::Task<bool> cancelling = transfer.cancel(caller, request.queryValue(u"sessionId"));
    if (co_await cancelling)
        co_return jsonResponse(200);
    co_return jsonError(403, QStringLiteral("No permission"));
}
