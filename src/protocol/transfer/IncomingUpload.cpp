#include "protocol/transfer/IncomingUpload.h"

#include <QDateTime>
#include <QSet>

#include "core/logging/LogSafe.h"
#include "core/records/GalleryItem.h"
#include "core/state/NetworkLog.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/transfer/IncomingSession.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "protocol/transfer/UploadCanceled.h"
#include "protocol/transfer/UploadError.h"

namespace {

const QString kSessionInvalid = QStringLiteral("SESSION_INVALID");
const QString kWriteFailed = QStringLiteral("WRITE_FAILED");

// The refusal an upload gets from the session as it is; nothing when it may go ahead.
std::optional<TransferRefusal> validateUpload(const std::optional<ReceiveSessionState> &session,
    const CallerIdentity &caller, const IncomingUpload::Query &query)
{
    if (!session)
        return TransferRefusal { 409, QStringLiteral("No session"), kSessionInvalid };
    if (session->sender.ip != caller.ip() || !caller.proves(session->sender.fingerprint))
        return TransferRefusal { 403, QStringLiteral("Invalid IP address: %1").arg(caller.ip()),
            kSessionInvalid };
    if (session->status != SessionStatus::sending)
        return TransferRefusal { 409, QStringLiteral("Recipient is in wrong state"), kSessionInvalid };
    if (session->sessionId != query.sessionId)
        return TransferRefusal { 403, QStringLiteral("Invalid session id"), kSessionInvalid };
    const auto file = session->files.find(query.fileId);
    if (file == session->files.end() || file->second.token != query.token)
        return TransferRefusal { 403, QStringLiteral("Invalid token"), QStringLiteral("TOKEN_INVALID") };
    return std::nullopt;
}

TransferRefusal uploadErrorOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UploadError &error) {
        return { 500, error.message(), error.code() };
    } catch (const UploadCanceled &) {
        return { 500, QStringLiteral("Server is in invalid state"), kSessionInvalid };
    } catch (const std::exception &error) {
        return { 500, QString::fromUtf8(error.what()), kWriteFailed };
    }
}

UploadError sizeMismatch(qint64 expected, qint64 written)
{
    return UploadError(QStringLiteral("SIZE_MISMATCH"),
        QStringLiteral("Size mismatch: expected %1, got %2").arg(expected).arg(written));
}

} // namespace

IncomingUpload::IncomingUpload(
    IncomingSession &session, GalleryNotifier &gallery, TransferProgressNotifier &progress)
    : m_session(session)
    , m_gallery(gallery)
    , m_progress(progress)
{ }

QCoro::Task<std::variant<IncomingUpload::Accepted, TransferRefusal>> IncomingUpload::accept(
    CallerIdentity caller, Query query)
{
    std::optional<TransferRefusal> refusal;
    std::optional<Accepted> accepted;
    QCoro::Task<void> validation
        = m_session.runSerialized<void>([&](std::optional<ReceiveSessionState> session) -> QCoro::Task<void> {
              refusal = validateUpload(session, caller, query);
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
              Accepted upload { .sessionId = session->sessionId,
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
              m_session.store(session->copyWith({ .files = files,
                  .startTime = session->startTime.value_or(QDateTime::currentMSecsSinceEpoch()) }));
              m_session.watchdog().touch(session->sessionId);
              accepted = std::move(upload);
          });
    co_await validation;
    if (refusal)
        co_return *refusal;
    co_return *accepted;
}

QCoro::Task<std::optional<TransferRefusal>> IncomingUpload::receive(Accepted upload, ByteSource body)
{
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

        // What a peer sends is bounded by what it announced.
        qint64 received = 0;
        const ByteSource bounded = [&body, &received, size]() -> QCoro::Task<std::optional<QByteArray>> {
            QCoro::Task<std::optional<QByteArray>> reading = body();
            std::optional<QByteArray> piece = co_await reading;
            if (piece && (received += piece->size()) > size)
                throw sizeMismatch(size, received);
            co_return piece;
        };
        QCoro::Task<qint64> saving = saveStreamToFile(
            tempPath,
            [this, alive, id = upload.sessionId] { return alive.expired() || !m_session.isActive(id); },
            [this, alive, &upload, size](qint64 written) {
                if (alive.expired())
                    return;
                m_session.watchdog().touch(upload.sessionId);
                if (size != 0)
                    m_progress.setProgress(upload.sessionId, upload.fileId, double(written) / double(size));
            },
            bounded);
        const qint64 written = co_await saving;
        if (alive.expired())
            throw UploadCanceled();
        if (written != size)
            throw sizeMismatch(size, written);

        QCoro::Task<std::optional<ReceiveSessionState>> storing = store(upload, tempPath);
        const std::optional<ReceiveSessionState> completed = co_await storing;
        addNetworkLog(QStringLiteral("[TCP] %1 saved and added to Gallery").arg(fileName));
        m_progress.setProgress(upload.sessionId, upload.fileId, 1);
        m_session.afterFileReceived(completed);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }

    if (!tempPath.isEmpty())
        deleteQuietly(tempPath);
    const TransferRefusal refusal = uploadErrorOf(failure);
    if (alive.expired())
        co_return refusal;
    QCoro::Task<std::optional<ReceiveSessionState>> marking
        = markFailed(refusal.message, upload.fileId, upload.sessionId);
    const std::optional<ReceiveSessionState> completed = co_await marking;
    addNetworkLog(QStringLiteral("[TCP] Failed to save file %1: %2").arg(fileName, refusal.message));
    m_session.afterFileReceived(completed);
    co_return refusal;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingUpload::store(Accepted upload, QString tempPath)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job
        = m_session.runSerialized<std::optional<ReceiveSessionState>>(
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
                    QCoro::Task<void> adding = m_gallery.addOrReplaceGalleryItem(item);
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
                m_session.store(next);
                co_return isReceiveSessionComplete(next) ? std::optional(next) : std::nullopt;
            });
    co_return co_await job;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingUpload::markFailed(
    QString message, QString fileId, QString sessionId)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job
        = m_session.runSerialized<std::optional<ReceiveSessionState>>(
            [&](std::optional<ReceiveSessionState> session)
                -> QCoro::Task<std::optional<ReceiveSessionState>> {
                if (!session || session->sessionId != sessionId || session->status != SessionStatus::sending
                    || !session->files.contains(fileId))
                    co_return std::nullopt;
                const ReceivingFile &file = session->files.at(fileId);
                const ReceiveSessionState next = withReceivingFileDone(*session, fileId,
                    file.copyWith(
                        { .status = FileStatus::failed, .path = std::nullopt, .errorMessage = message }));
                m_session.store(next);
                co_return isReceiveSessionComplete(next) ? std::optional(next) : std::nullopt;
            });
    co_return co_await job;
}
