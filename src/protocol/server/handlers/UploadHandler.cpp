#include "protocol/server/handlers/UploadHandler.h"

#include <variant>

#include "core/state/NetworkLog.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/transfer/IncomingTransfer.h"

QCoro::Task<HttpResponse> handleUpload(RouteContext route, HttpRequest &request)
{
    IncomingTransfer &transfer = incomingTransferOf(route);
    const CallerIdentity caller = callerIdentity(request);
    addNetworkLog(QStringLiteral("[TCP] Received /UPLOAD from %1").arg(caller.ip()));
    const std::optional<QString> fileId = request.queryValue(u"fileId");
    const std::optional<QString> token = request.queryValue(u"token");
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    if (!fileId || !token || !sessionId)
        co_return jsonError(400, QStringLiteral("Missing parameters"), QStringLiteral("BAD_REQUEST"));

    QCoro::Task<std::variant<IncomingUpload::Accepted, TransferRefusal>> accepting
        = transfer.uploads().accept(
            caller, IncomingUpload::Query { .sessionId = *sessionId, .fileId = *fileId, .token = *token });
    const auto accepted = co_await accepting;
    if (const TransferRefusal *refusal = std::get_if<TransferRefusal>(&accepted))
        co_return jsonError(refusal->status, refusal->message, refusal->code);

    // The body goes from the connection to the file as it arrives.
    QCoro::Task<std::optional<TransferRefusal>> receiving = transfer.uploads().receive(
        std::get<IncomingUpload::Accepted>(accepted), [&request] { return request.readBodyChunk(); });
    const std::optional<TransferRefusal> failure = co_await receiving;
    if (failure)
        co_return jsonError(failure->status, failure->message, failure->code);
    co_return jsonResponse(200);
}
