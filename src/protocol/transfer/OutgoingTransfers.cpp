#include "protocol/transfer/OutgoingTransfers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

#include "core/platform/Delay.h"
#include "core/platform/Platform.h"
#include "core/records/ApiRoute.h"
#include "core/records/CancelHandle.h"
#include "core/records/JsonText.h"
#include "core/records/MimeType.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "core/state/NetworkLog.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/transfer/SendSessionsNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "protocol/transfer/UploadPlan.h"

namespace {

constexpr qint64 kProgressEveryMs = 249;

qint64 nowMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

SendingFile toSendingFile(const CrossFile &file, bool onlyFile)
{
    std::optional<QString> preview;
    if (onlyFile && file.fileType == FileType::text && file.bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(*file.bytes);
        if (utf8.hasError())
            throw std::runtime_error("The text of " + file.name.toStdString() + " is not UTF-8");
        preview = text;
    }
    FileDto dto {
        .id = newId(),
        .fileName = file.name,
        .size = file.size,
        .fileType = file.fileType,
        .hash = std::nullopt,
        .preview = preview,
        .timestamp = file.timestamp ? std::optional(file.timestamp->toMSecsSinceEpoch()) : std::nullopt,
        .fingerprint = file.fingerprint,
        .alias = file.alias,
    };
    return SendingFile {
        .file = dto,
        .status = FileStatus::queue,
        .thumbnail = file.thumbnail,
        .path = file.path,
        .bytes = file.bytes,
    };
}

} // namespace

struct OutgoingTransfers::UploadRun
{
    QString sessionId;
    Device target;
    QList<SendingFile> work;
    qsizetype next = 0;
    bool hadErrors = false;
};

OutgoingTransfers::OutgoingTransfers(
    Clients clients, SendSessionsNotifier &sessions, TransferProgressNotifier &progress)
    : m_clients(clients)
    , m_sessions(sessions)
    , m_progress(progress)
{ }

QCoro::Task<void> OutgoingTransfers::sendFilesToDevice(
    QList<CrossFile> files, QString pairId, QString sessionId, Device target)
{
    const std::weak_ptr<const bool> alive = m_alive;
    auto cancelHandle = std::make_shared<CancelHandle>();

    std::map<QString, SendingFile> sendingFiles;
    for (const CrossFile &file : files) {
        SendingFile sending = toSendingFile(file, files.size() == 1);
        sendingFiles.emplace(sending.file.id, std::move(sending));
    }
    m_sessions.putSendSession(SendSessionState {
        .sessionId = sessionId,
        .status = SessionStatus::waiting,
        .target = target,
        .files = sendingFiles,
        .cancelToken = cancelHandle,
    });

    PrepareUploadRequestDto announcement { .pairId = pairId };
    for (const auto &[id, file] : sendingFiles)
        announcement.files.emplace(id, file.file);

    addNetworkLog(QStringLiteral("[TCP] Sending /PRE-UPLOAD to %1, %2").arg(target.alias, target.ip));
    const auto fail = [&](SessionStatus status, std::optional<QString> message) {
        m_sessions.updateSendSession(sessionId, [&](const SendSessionState &session) {
            return session.copyWith({ .status = status, .errorMessage = message });
        });
    };
    PrepareUploadResponseDto accepted;
    try {
        // Named tasks throughout: GCC 12 mishandles temporaries in a co_await expression whose
        // result owns resources.
        // The files, and later their tokens, go only to the target's certificate.
        HttpClientRequest request
            = HttpClientRequest::toDevice(target, ApiRoute::preUpload, toJsonBytes(announcement));
        request.cancelHandle = cancelHandle;
        QCoro::Task<HttpReply> exchange = m_clients.announce.send(std::move(request));
        const HttpReply reply = co_await exchange;
        if (alive.expired())
            co_return;
        if (reply.status != 204) {
            try {
                accepted = fromJsonBytes<PrepareUploadResponseDto>(reply.body);
            } catch (const std::exception &error) {
                fail(SessionStatus::finishedWithErrors, QString::fromUtf8(error.what()));
                co_return;
            }
            m_sessions.updateSendSession(sessionId, [&](const SendSessionState &session) {
                return session.copyWith({ .remoteSessionId = accepted.sessionId });
            });
        }
    } catch (const std::exception &error) {
        if (alive.expired())
            co_return;
        const QString text = peerErrorText(error);
        addNetworkLog(text);
        const auto *httpError = dynamic_cast<const HttpError *>(&error);
        const std::optional<int> status = httpError ? httpError->status() : std::nullopt;
        if (status == 403)
            fail(SessionStatus::declined, std::nullopt);
        else if (status == 409)
            fail(SessionStatus::recipientBusy, std::nullopt);
        else
            fail(SessionStatus::finishedWithErrors, text);
        co_return;
    }

    if (accepted.files.empty()) {
        m_sessions.updateSendSession(sessionId, [](const SendSessionState &session) {
            return session.copyWith({ .status = SessionStatus::finished });
        });
        m_sessions.removeSendSession(sessionId);
        co_return;
    }
    m_sessions.updateSendSession(sessionId, [&](const SendSessionState &session) {
        std::map<QString, SendingFile> withTokens;
        for (const auto &[id, file] : session.files) {
            const auto token = accepted.files.find(id);
            withTokens.emplace(id,
                token == accepted.files.end() ? file.copyWith({ .status = FileStatus::skipped })
                                              : file.copyWith({ .token = token->second }));
        }
        return session.copyWith({ .status = SessionStatus::sending, .files = withTokens });
    });
    QCoro::Task<void> uploads = runUploads(sessionId, target);
    co_await uploads;
}

QCoro::Task<void> OutgoingTransfers::runUploads(QString sessionId, Device target)
{
    const std::optional<SendSessionState> session = m_sessions.session(sessionId);
    if (!session)
        co_return;
    auto run = std::make_shared<UploadRun>(UploadRun { .sessionId = sessionId, .target = target });
    QList<qint64> sizes;
    for (const auto &[id, file] : session->files) {
        if (file.token) {
            run->work.append(file);
            sizes.append(file.file.size);
        }
    }
    const int workers
        = uploadWorkerCount(sizes, uploadParallelism(isDesktop(), !isNotMobile(target.deviceType)));
    m_sessions.updateSendSession(sessionId,
        [](const SendSessionState &session) { return session.copyWith({ .startTime = nowMillis() }); });

    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < workers; ++i)
        running.push_back(uploadWorker(run));
    const std::weak_ptr<const bool> alive = m_alive;
    for (QCoro::Task<void> &worker : running)
        co_await worker;
    if (alive.expired())
        co_return;

    const std::optional<SendSessionState> finished = m_sessions.session(sessionId);
    if (!finished)
        co_return;
    m_sessions.updateSendSession(sessionId,
        [](const SendSessionState &session) { return session.copyWith({ .endTime = nowMillis() }); });
    if (finished->status != SessionStatus::sending) {
        addNetworkLog(QStringLiteral("[TCP] Uploading was canceled"));
    } else if (run->hadErrors) {
        m_sessions.updateSendSession(sessionId, [](const SendSessionState &session) {
            return session.copyWith({ .status = SessionStatus::finishedWithErrors });
        });
        addNetworkLog(QStringLiteral("[TCP] Uploading finished with errors"));
    } else {
        m_sessions.removeSendSession(sessionId);
        addNetworkLog(QStringLiteral("[TCP] Uploading finished successfully"));
    }
}

QCoro::Task<void> OutgoingTransfers::uploadWorker(std::shared_ptr<UploadRun> run)
{
    const std::weak_ptr<const bool> alive = m_alive;
    while (true) {
        co_await delayMillis(0);
        if (alive.expired() || !m_sessions.isSendSessionActive(run->sessionId)
            || run->next >= run->work.size())
            co_return;
        const SendingFile file = run->work[run->next++];
        QCoro::Task<bool> upload = uploadFile(run->sessionId, run->target, file);
        if (co_await upload)
            run->hadErrors = true;
    }
}

void OutgoingTransfers::setFile(const QString &sessionId, const QString &fileId, SendingFile::Changes changes)
{
    m_sessions.updateSendSession(sessionId, [&](const SendSessionState &session) {
        std::map<QString, SendingFile> files = session.files;
        if (const auto found = files.find(fileId); found != files.end())
            found->second = found->second.copyWith(changes);
        return session.copyWith({ .files = files });
    });
}

QCoro::Task<bool> OutgoingTransfers::uploadFile(QString sessionId, Device target, SendingFile file)
{
    if (!file.token || !m_sessions.isSendSessionActive(sessionId))
        co_return false;
    const QString fileId = file.file.id;
    addNetworkLog(
        QStringLiteral("[TCP] Uploading %1 to %2, %3").arg(file.file.fileName, target.alias, target.ip));
    setFile(sessionId, fileId, { .status = FileStatus::sending });

    const std::optional<SendSessionState> session = m_sessions.session(sessionId);
    if (!session || !session->cancelToken || session->cancelToken->isCancelled())
        co_return false;

    const std::weak_ptr<const bool> alive = m_alive;
    std::optional<QString> errorText;
    try {
        // Streamed from disk: the client reads the file as the connection takes it.
        QFile body(file.path.value_or(QString()));
        RouteQuery query;
        if (session->remoteSessionId)
            query.append({ QStringLiteral("sessionId"), *session->remoteSessionId });
        query.append({ QStringLiteral("fileId"), fileId });
        query.append({ QStringLiteral("token"), *file.token });
        HttpClientRequest request = HttpClientRequest::toDevice(target, ApiRoute::upload, {}, query);
        request.cancelHandle = session->cancelToken;
        if (file.path) {
            if (!body.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                             .arg(*file.path, body.errorString())
                                             .toStdString());
            request.bodyDevice = &body;
        } else if (file.bytes) {
            request.body = *file.bytes;
        } else {
            throw std::runtime_error("The file has neither a path nor bytes");
        }
        request.headers.append({ "Content-Type", mimeTypeOf(file.file.fileName).toUtf8() });
        auto stopwatch = std::make_shared<QElapsedTimer>();
        stopwatch->start();
        request.onUploadProgress = [this, stopwatch, sessionId, fileId](qint64 sent, qint64 total) {
            if (stopwatch->elapsed() <= kProgressEveryMs || total <= 0)
                return;
            stopwatch->restart();
            m_progress.setProgress(sessionId, fileId, double(sent) / double(total));
        };
        QCoro::Task<HttpReply> exchange = m_clients.transfer.send(std::move(request));
        co_await exchange;
        if (alive.expired())
            co_return false;
        m_progress.setProgress(sessionId, fileId, 1);
    } catch (const std::exception &error) {
        if (alive.expired() || !m_sessions.isSendSessionActive(sessionId))
            co_return false;
        errorText = peerErrorText(error);
        addNetworkLog(
            QStringLiteral("[TCP] Error while uploading %1: %2").arg(file.file.fileName, *errorText));
    }
    if (!m_sessions.isSendSessionActive(sessionId))
        co_return false;
    setFile(sessionId, fileId,
        { .status = errorText ? FileStatus::failed : FileStatus::finished, .errorMessage = errorText });
    co_return errorText.has_value();
}
