#include "protocol/server/handlers/PreUploadHandler.h"

#include <variant>

#include "core/records/JsonText.h"
#include "core/state/NetworkLog.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/ReadLimitedBody.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/transfer/IncomingTransfer.h"

namespace {

// The request's announcement, or the answer it deserves. Read whole (within the route's cap)
// before the caller is known to be paired, so anything that is not a well-formed announcement is
// a bad request.
QCoro::Task<std::variant<PrepareUploadRequestDto, HttpResponse>> readAnnouncement(HttpRequest &request)
{
    const std::optional<QByteArray> body = co_await request.readBody();
    if (!body)
        co_return jsonError(413, QStringLiteral("Request body too large"));
    try {
        co_return fromJsonText<PrepareUploadRequestDto>(decodeStrictUtf8(*body));
    } catch (const std::exception &) {
        co_return jsonError(400, QStringLiteral("Request body malformed"));
    }
}

} // namespace

QCoro::Task<HttpResponse> handlePreUpload(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    IncomingTransfer &transfer = incomingTransferOf(route);
    const CallerIdentity caller = callerIdentity(request);
    if (!handlers.transferLimiter().allowRequest(caller.ip()))
        co_return tooManyRequests();
    addNetworkLog(QStringLiteral("[TCP] Received /PRE-UPLOAD from %1").arg(caller.ip()));
    // Checked before the body is read: a busy receiver refuses at once.
    if (transfer.hasSession())
        co_return jsonError(409, QStringLiteral("Blocked by another session"));
    auto body = co_await readAnnouncement(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;

    QCoro::Task<std::variant<PrepareUploadResponseDto, TransferRefusal>> accepting
        = transfer.acceptAnnouncement(caller, std::get<PrepareUploadRequestDto>(std::move(body)));
    const auto accepted = co_await accepting;
    if (const TransferRefusal *refusal = std::get_if<TransferRefusal>(&accepted))
        co_return jsonError(refusal->status, refusal->message, refusal->code);
    co_return jsonRecordResponse(200, std::get<PrepareUploadResponseDto>(accepted));
}
