#include "protocol/transfer/IncomingTransfer.h"

#include <algorithm>

#include <QDateTime>
#include <QTimer>
#include <QUuid>

#include "core/logging/LogSafe.h"
#include "core/records/JsonText.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "core/records/SendSessionState.h"
#include "core/state/NetworkLog.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonBody.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/ReadLimitedBody.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/transfer/SendSessionsNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

const QString kBlocked = QStringLiteral("Blocked by another session");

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

bool isReceiveSessionComplete(const ReceiveSessionState &session)
{
    return std::all_of(session.files.begin(), session.files.end(), [](const auto &entry) {
        const FileStatus status = entry.second.status;
        return status == FileStatus::finished || status == FileStatus::skipped
            || status == FileStatus::failed;
    });
}

ReceiveSessionState withReceivingFileDone(
    const ReceiveSessionState &session, const QString &fileId, const ReceivingFile &file)
{
    std::map<QString, ReceivingFile> files = session.files;
    files.insert_or_assign(fileId, file);
    ReceiveSessionState next = session.copyWith({ .files = files });
    if (!isReceiveSessionComplete(next))
        return next;
    const bool anyFailed = std::any_of(files.begin(), files.end(),
        [](const auto &entry) { return entry.second.status == FileStatus::failed; });
    return next.copyWith({ .status = anyFailed ? SessionStatus::finishedWithErrors : SessionStatus::finished,
        .endTime = QDateTime::currentMSecsSinceEpoch() });
}

IncomingTransfer::IncomingTransfer(RequestHandlers &handlers, Holders holders, IncomingTransferLinks links,
    ReceiveWatchdog::Clock clock, std::chrono::milliseconds watchdogInterval)
    : m_handlers(handlers)
    , m_holders(holders)
    , m_links(std::move(links))
    , m_watchdog([this](const QString &sessionId) { endReceiveSession(sessionId); }, std::move(clock),
          watchdogInterval)
{ }

void IncomingTransfer::storeSession(const std::optional<ReceiveSessionState> &session)
{
    m_handlers.context().update(
        [&](const ServerState &state) { return state.copyWith({ .session = session }); });
}

bool IncomingTransfer::isReceiveSessionActive(const QString &sessionId) const
{
    const std::optional<ReceiveSessionState> session = m_handlers.context().currentSession();
    return session && session->sessionId == sessionId && session->status == SessionStatus::sending;
}

QCoro::Task<HttpResponse> IncomingTransfer::handlePreUpload(HttpRequest &request)
{
    const QString ip = requestIp(request);
    if (!m_handlers.transferLimiter().allowRequest(ip))
        co_return tooManyRequests();
    addNetworkLog(QStringLiteral("[TCP] Received /PRE-UPLOAD from %1").arg(ip));
    if (m_handlers.context().currentSession())
        co_return jsonError(409, kBlocked);
    auto body = co_await readAnnouncement(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const PrepareUploadRequestDto &announcement = std::get<PrepareUploadRequestDto>(body);

    // The token alone is not enough: the caller must present the certificate of the device the
    // token was issued to.
    const std::optional<FavoriteDevice> record = m_holders.pairedDevices.findById(announcement.pairId);
    if (!record || !record->pairId || !callerProvesFingerprint(request, record->fingerprint))
        co_return jsonError(401, QStringLiteral("Unpaired devices"));
    if (announcement.files.empty())
        co_return jsonError(400, QStringLiteral("Request must contain at least one file"));

    ReceiveSessionState session {
        .sessionId = newId(),
        .status = SessionStatus::waiting,
        .sender = record->toDevice(ip),
        .destinationDirectory = m_holders.gallery.galleryDir(),
    };
    QStringList names;
    for (const auto &[id, file] : announcement.files) {
        session.files.emplace(id, ReceivingFile { .file = file, .status = FileStatus::queue });
        names.append(logSafe(file.fileName));
    }
    const QString sessionId = session.sessionId;
    // Each step is awaited as a named task: GCC 12 mishandles temporaries in a co_await
    // expression whose result owns resources.
    QCoro::Task<bool> creating = createReceiveSession(std::move(session));
    if (!co_await creating)
        co_return jsonError(409, kBlocked);
    QCoro::Task<std::map<QString, QString>> accepting = acceptReceiveFiles(sessionId);
    const std::map<QString, QString> tokens = co_await accepting;
    if (tokens.empty()) {
        QCoro::Task<std::optional<ReceiveSessionState>> ending = endReceiveSession(sessionId);
        co_await ending;
        co_return jsonError(409, kBlocked);
    }
    m_watchdog.touch(sessionId);
    addNetworkLog(QStringLiteral("[TCP] Confirming upload from %1, %2 of %3")
                      .arg(logSafe(record->alias), ip, names.join(QStringLiteral(", "))));
    co_return jsonRecordResponse(200, PrepareUploadResponseDto { .sessionId = sessionId, .files = tokens });
}

QCoro::Task<bool> IncomingTransfer::createReceiveSession(ReceiveSessionState session)
{
    QCoro::Task<bool> job = m_handlers.runSerialized<bool>(
        [&](std::optional<ReceiveSessionState> current) -> QCoro::Task<bool> {
            if (current)
                co_return false;
            // No server, no session: the request came in just before a stop.
            co_return m_handlers.context()
                .update([&](const ServerState &state) { return state.copyWith({ .session = session }); })
                .has_value();
        });
    co_return co_await job;
}

QCoro::Task<std::map<QString, QString>> IncomingTransfer::acceptReceiveFiles(QString sessionId)
{
    QCoro::Task<std::map<QString, QString>> job = m_handlers.runSerialized<std::map<QString, QString>>(
        [&](std::optional<ReceiveSessionState> current) -> QCoro::Task<std::map<QString, QString>> {
            std::map<QString, QString> tokens;
            if (!current || current->sessionId != sessionId)
                co_return tokens;
            std::map<QString, ReceivingFile> files;
            for (const auto &[id, file] : current->files) {
                const QString token = newId();
                tokens.emplace(id, token);
                files.emplace(id,
                    ReceivingFile { .file = file.file,
                        .status = FileStatus::queue,
                        .token = token,
                        .desiredName = file.file.fileName });
            }
            storeSession(current->copyWith(
                { .status = SessionStatus::sending, .files = files, .responseHandler = std::nullopt }));
            co_return tokens;
        });
    co_return co_await job;
}

QCoro::Task<HttpResponse> IncomingTransfer::handleCancel(HttpRequest &request)
{
    const QString ip = requestIp(request);
    addNetworkLog(QStringLiteral("[TCP] Received /CANCEL from %1").arg(ip));
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    const HttpResponse refused = jsonError(403, QStringLiteral("No permission"));

    // Only the sender may end its session, and once it is sending only by naming it.
    QCoro::Task<std::optional<ReceiveSessionState>> clearing
        = clearSessionIf([&](const ReceiveSessionState &session) {
              if (session.sender.ip != ip || !callerProvesFingerprint(request, session.sender.fingerprint))
                  return false;
              if (session.status == SessionStatus::waiting)
                  return true;
              return session.status == SessionStatus::sending && sessionId == session.sessionId;
          });
    const std::optional<ReceiveSessionState> cancelled = co_await clearing;
    if (cancelled)
        co_return jsonResponse(200);
    if (m_handlers.context().currentSession())
        co_return refused;

    // No incoming session: the caller may be the receiver of one of ours.
    const std::optional<SendSessionState> outgoing
        = sessionId ? m_holders.sendSessions.findByRemoteSessionId(*sessionId) : std::nullopt;
    if (!outgoing || outgoing->target.ip != ip || outgoing->status != SessionStatus::sending
        || !callerProvesFingerprint(request, outgoing->target.fingerprint))
        co_return refused;
    m_holders.sendSessions.cancelSendSession(outgoing->sessionId);
    co_return jsonResponse(200);
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingTransfer::endReceiveSession(
    std::optional<QString> sessionId)
{
    QCoro::Task<std::optional<ReceiveSessionState>> clearing = clearSessionIf(
        [&](const ReceiveSessionState &session) { return !sessionId || session.sessionId == *sessionId; });
    const std::optional<ReceiveSessionState> cleared = co_await clearing;
    if (!cleared && sessionId)
        m_watchdog.stop(*sessionId);
    co_return cleared;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingTransfer::clearSessionIf(
    std::function<bool(const ReceiveSessionState &)> accept)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job
        = m_handlers.runSerialized<std::optional<ReceiveSessionState>>(
            [&](std::optional<ReceiveSessionState> session)
                -> QCoro::Task<std::optional<ReceiveSessionState>> {
                if (!session || !accept(*session))
                    co_return std::nullopt;
                storeSession(std::nullopt);
                co_return session;
            });
    const std::optional<ReceiveSessionState> cleared = co_await job;
    if (cleared) {
        m_watchdog.stop(cleared->sessionId);
        m_holders.progress.removeProgress(cleared->sessionId);
    }
    co_return cleared;
}

void IncomingTransfer::afterFileReceived(const std::optional<ReceiveSessionState> &completed)
{
    if (!completed)
        return;
    // A single text message is not presented; it stays until the watchdog ends it.
    if (completed->files.size() == 1) {
        const FileDto &only = completed->files.begin()->second.file;
        if (only.fileType == FileType::text && only.preview)
            return;
    }
    QTimer::singleShot(0, &m_deferContext, [this, session = *completed] {
        if (m_links.showReceivedCaptures)
            m_links.showReceivedCaptures(session);
        else
            endReceiveSession(session.sessionId);
    });
}
