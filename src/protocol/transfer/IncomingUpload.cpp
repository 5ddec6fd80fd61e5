// The upload route of IncomingTransfer: one file's body from the wire to the gallery.

#include <QDateTime>
#include <QFileInfo>

#include "core/logging/LogSafe.h"
#include "core/records/GalleryItem.h"
#include "core/state/NetworkLog.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/server/CallerIdentity.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/transfer/FileSaver.h"
#include "protocol/transfer/IncomingTransfer.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "protocol/transfer/UploadErrors.h"

namespace {

const QString kSessionInvalid = QStringLiteral("SESSION_INVALID");
const QString kWriteFailed = QStringLiteral("WRITE_FAILED");

struct UploadQuery
{
    QString sessionId;
    QString fileId;
    QString token;
};

// The refusal an upload gets from the session as it is; nothing when it may go ahead. A caller
// that does not present the sender's certificate is not the sender, whatever its address.
std::optional<HttpResponse> validateUpload(const std::optional<ReceiveSessionState> &session,
    const HttpRequest &request, const QString &ip, const UploadQuery &query)
{
    if (!session)
        return jsonError(409, QStringLiteral("No session"), kSessionInvalid);
    if (session->sender.ip != ip || !callerProvesFingerprint(request, session->sender.fingerprint))
        return jsonError(403, QStringLiteral("Invalid IP address: %1").arg(ip), kSessionInvalid);
    if (session->status != SessionStatus::sending)
        return jsonError(409, QStringLiteral("Recipient is in wrong state"), kSessionInvalid);
    if (session->sessionId != query.sessionId)
        return jsonError(403, QStringLiteral("Invalid session id"), kSessionInvalid);
    const auto file = session->files.find(query.fileId);
    if (file == session->files.end() || file->second.token != query.token)
        return jsonError(403, QStringLiteral("Invalid token"), QStringLiteral("TOKEN_INVALID"));
    return std::nullopt;
}

std::pair<QString, QString> uploadErrorOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UploadError &error) {
        return { error.code(), error.message() };
    } catch (const UploadCanceled &) {
        return { kSessionInvalid, QStringLiteral("Server is in invalid state") };
    } catch (const std::exception &error) {
        return { kWriteFailed, QString::fromUtf8(error.what()) };
    }
}

} // namespace

// What the validation job hands on to the writing of one body.
struct IncomingTransfer::AcceptedUpload
{
    QString sessionId;
    QString destinationDirectory;
    QString destinationPath; // empty when no free name could be chosen
    std::optional<QString> destinationError;
    QString fileId;
    FileDto file;
    Device sender;
};

QCoro::Task<HttpResponse> IncomingTransfer::handleUpload(HttpRequest &request)
{
    const QString ip = requestIp(request);
    addNetworkLog(QStringLiteral("[TCP] Received /UPLOAD from %1").arg(ip));
    const std::optional<QString> fileId = request.queryValue(u"fileId");
    const std::optional<QString> token = request.queryValue(u"token");
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    if (!fileId || !token || !sessionId)
        co_return jsonError(400, QStringLiteral("Missing parameters"), QStringLiteral("BAD_REQUEST"));
    const UploadQuery query { .sessionId = *sessionId, .fileId = *fileId, .token = *token };

    std::optional<HttpResponse> refusal;
    std::optional<AcceptedUpload> accepted;
    QCoro::Task<void> validation = m_handlers.runSerialized<void>(
        [&](std::optional<ReceiveSessionState> session) -> QCoro::Task<void> {
            refusal = validateUpload(session, request, ip, query);
            if (refusal)
                co_return;
            // The destination is chosen and recorded in one job, so two files of the session never
            // get the same name, even before either is written.
            QSet<QString> held;
            for (const auto &[id, file] : session->files) {
                if (file.path)
                    held.insert(*file.path);
            }
            const ReceivingFile &file = session->files.at(query.fileId);
            AcceptedUpload upload { .sessionId = session->sessionId,
                .destinationDirectory = session->destinationDirectory,
                .fileId = query.fileId,
                .file = file.file,
                .sender = session->sender };
            try {
                upload.destinationPath = chooseUploadDestination(
                    file.desiredName.value_or(file.file.fileName), session->destinationDirectory, held);
            } catch (const std::exception &error) {
                upload.destinationError = QString::fromUtf8(error.what());
            }
            std::map<QString, ReceivingFile> files = session->files;
            files.insert_or_assign(query.fileId,
                file.copyWith({ .status = FileStatus::sending,
                    .token = std::nullopt,
                    .path = upload.destinationPath.isEmpty() ? std::optional<QString>()
                                                             : upload.destinationPath }));
            storeSession(session->copyWith({ .files = files,
                .startTime = session->startTime.value_or(QDateTime::currentMSecsSinceEpoch()) }));
            m_watchdog.touch(session->sessionId);
            accepted = std::move(upload);
        });
    co_await validation;
    if (refusal)
        co_return *refusal;

    const AcceptedUpload upload = *accepted;
    const std::weak_ptr<const bool> alive = m_alive;
    const QString fileName = logSafe(upload.file.fileName);
    const qint64 size = upload.file.size;
    QString tempPath;
    std::exception_ptr failure;
    try {
        if (upload.destinationError)
            throw UploadError(kWriteFailed, *upload.destinationError);
        tempPath = tempUploadPath(upload.destinationPath, upload.sessionId);
        addNetworkLog(QStringLiteral("[TCP] Saving %1 to %2").arg(fileName, tempPath));

        // Reading stops as soon as the body is longer than announced: what a peer sends is
        // bounded by what it announced.
        qint64 received = 0;
        const ByteSource source = [&request, &received, size]() -> QCoro::Task<std::optional<QByteArray>> {
            std::optional<QByteArray> piece = co_await request.readBodyChunk();
            if (piece && (received += piece->size()) > size)
                throw UploadError(QStringLiteral("SIZE_MISMATCH"),
                    QStringLiteral("Size mismatch: expected %1, got %2").arg(size).arg(received));
            co_return piece;
        };
        QCoro::Task<qint64> saving = saveStreamToFile(
            tempPath,
            [this, alive, id = upload.sessionId] { return alive.expired() || !isReceiveSessionActive(id); },
            [this, alive, &upload, size](qint64 written) {
                if (alive.expired())
                    return;
                m_watchdog.touch(upload.sessionId);
                if (size != 0)
                    m_holders.progress.setProgress(
                        upload.sessionId, upload.fileId, double(written) / double(size));
            },
            source);
        const qint64 written = co_await saving;
        if (alive.expired())
            throw UploadCanceled();
        if (written != size)
            throw UploadError(QStringLiteral("SIZE_MISMATCH"),
                QStringLiteral("Size mismatch: expected %1, got %2").arg(size).arg(written));

        QCoro::Task<std::optional<ReceiveSessionState>> finalizing = finalizeReceivedFile(upload, tempPath);
        const std::optional<ReceiveSessionState> completed = co_await finalizing;
        addNetworkLog(QStringLiteral("[TCP] %1 saved and added to Gallery").arg(fileName));
        m_holders.progress.setProgress(upload.sessionId, upload.fileId, 1);
        afterFileReceived(completed);
        co_return jsonResponse(200);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!tempPath.isEmpty())
        deleteQuietly(tempPath);
    const std::pair<QString, QString> error = uploadErrorOf(failure);
    if (alive.expired())
        co_return jsonError(500, error.second, error.first);
    QCoro::Task<std::optional<ReceiveSessionState>> marking
        = markReceivedFileFailed(error.second, upload.fileId, upload.sessionId);
    const std::optional<ReceiveSessionState> completed = co_await marking;
    addNetworkLog(QStringLiteral("[TCP] Failed to save file %1: %2").arg(fileName, error.second));
    afterFileReceived(completed);
    co_return jsonError(500, error.second, error.first);
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingTransfer::finalizeReceivedFile(
    AcceptedUpload upload, QString tempPath)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job
        = m_handlers.runSerialized<std::optional<ReceiveSessionState>>(
            [&](std::optional<ReceiveSessionState> session)
                -> QCoro::Task<std::optional<ReceiveSessionState>> {
                if (!session || session->sessionId != upload.sessionId
                    || session->status != SessionStatus::sending || !session->files.contains(upload.fileId))
                    throw UploadCanceled();
                moveIntoPlace(upload.destinationPath, tempPath);

                // The picture belongs to the session's sender, whatever the description claims.
                const qint64 time = upload.file.timestamp.value_or(QDateTime::currentMSecsSinceEpoch());
                const GalleryItem item = GalleryItem::create(
                    galleryRelativeName(upload.destinationPath, upload.destinationDirectory),
                    QDateTime::fromMSecsSinceEpoch(time, Qt::UTC), upload.sender.fingerprint,
                    upload.sender.alias);
                try {
                    QCoro::Task<void> adding = m_holders.gallery.addOrReplaceGalleryItem(item);
                    co_await adding;
                } catch (...) {
                    // A picture the gallery does not list would be an orphan nobody can reach or
                    // delete from the program; the file counts as failed instead.
                    deleteQuietly(upload.destinationPath);
                    throw;
                }

                const ReceivingFile &file = session->files.at(upload.fileId);
                const ReceiveSessionState next = withReceivingFileDone(*session, upload.fileId,
                    file.copyWith({ .status = FileStatus::finished,
                        .path = upload.destinationPath,
                        .errorMessage = std::nullopt }));
                storeSession(next);
                co_return isReceiveSessionComplete(next) ? std::optional(next) : std::nullopt;
            });
    co_return co_await job;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingTransfer::markReceivedFileFailed(
    QString message, QString fileId, QString sessionId)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job
        = m_handlers.runSerialized<std::optional<ReceiveSessionState>>(
            [&](std::optional<ReceiveSessionState> session)
                -> QCoro::Task<std::optional<ReceiveSessionState>> {
                if (!session || session->sessionId != sessionId || session->status != SessionStatus::sending
                    || !session->files.contains(fileId))
                    co_return std::nullopt;
                const ReceivingFile &file = session->files.at(fileId);
                const ReceiveSessionState next = withReceivingFileDone(*session, fileId,
                    file.copyWith(
                        { .status = FileStatus::failed, .path = std::nullopt, .errorMessage = message }));
                storeSession(next);
                co_return isReceiveSessionComplete(next) ? std::optional(next) : std::nullopt;
            });
    co_return co_await job;
}
