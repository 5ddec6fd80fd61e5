#include "protocol/server/handlers/UploadHandler.h"

#include "core/records/SessionStatus.h"
#include "core/state/NetworkLog.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"

namespace {

const QString kSessionInvalid = QStringLiteral("SESSION_INVALID");

// The refusal an upload gets from the session as it is; nothing when the upload may go ahead.
std::optional<HttpResponse> validateUpload(const std::optional<ReceiveSessionState> &session,
    const QString &ip, const QString &sessionId, const QString &fileId, const QString &token)
{
    if (!session)
        return jsonError(409, QStringLiteral("No session"), kSessionInvalid);
    if (session->sender.ip != ip)
        return jsonError(403, QStringLiteral("Invalid IP address: %1").arg(ip), kSessionInvalid);
    if (session->status != SessionStatus::sending)
        return jsonError(409, QStringLiteral("Recipient is in wrong state"), kSessionInvalid);
    if (session->sessionId != sessionId)
        return jsonError(403, QStringLiteral("Invalid session id"), kSessionInvalid);
    const auto file = session->files.find(fileId);
    if (file == session->files.end() || file->second.token != token)
        return jsonError(403, QStringLiteral("Invalid token"), QStringLiteral("TOKEN_INVALID"));
    return std::nullopt;
}

} // namespace

// Receiving files is not available in this build: no session is ever opened, so uploads are
// refused by the session checks.
QCoro::Task<HttpResponse> handleUpload(RouteContext route, HttpRequest &request)
{
    const QString ip = requestIp(request);
    addNetworkLog(QStringLiteral("[TCP] Received /UPLOAD from %1").arg(ip));
    const std::optional<QString> fileId = request.queryValue(u"fileId");
    const std::optional<QString> token = request.queryValue(u"token");
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    if (!fileId || !token || !sessionId)
        co_return jsonError(400, QStringLiteral("Missing parameters"), QStringLiteral("BAD_REQUEST"));

    co_return co_await route.handlers->runSerialized<HttpResponse>(
        [&](std::optional<ReceiveSessionState> session) -> QCoro::Task<HttpResponse> {
            if (std::optional<HttpResponse> refusal
                = validateUpload(session, ip, *sessionId, *fileId, *token))
                co_return *refusal;
            co_return jsonError(500, QStringLiteral("Server is in invalid state"), kSessionInvalid);
        });
}
