#include "protocol/transfer/IncomingTransfer.h"

#include <QStringList>
#include <QUuid>

#include "core/logging/LogSafe.h"
#include "core/records/SendSessionState.h"
#include "core/state/NetworkLog.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/transfer/SendSessionsNotifier.h"

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

TransferRefusal blocked()
{
    return { 409, QStringLiteral("Blocked by another session"), std::nullopt };
}

} // namespace

IncomingTransfer::IncomingTransfer(ReceiveSessionSlot slot, Holders holders, IncomingTransferLinks links,
    ReceiveWatchdog::Clock clock, std::chrono::milliseconds watchdogInterval)
    : m_holders(holders)
    , m_session(std::move(slot), holders.progress, std::move(links), std::move(clock), watchdogInterval)
    , m_uploads(m_session, holders.gallery, holders.progress)
{ }

bool IncomingTransfer::hasSession() const
{
    return m_session.current().has_value();
}

bool IncomingTransfer::isReceiveSessionActive(const QString &sessionId) const
{
    return m_session.isActive(sessionId);
}

QCoro::Task<std::variant<PrepareUploadResponseDto, TransferRefusal>> IncomingTransfer::acceptAnnouncement(
    CallerIdentity caller, PrepareUploadRequestDto announcement)
{
    // The token alone is not enough: the caller must present the certificate of the device the
    // token was issued to.
    const std::optional<FavoriteDevice> record = m_holders.pairedDevices.findById(announcement.pairId);
    if (!record || !record->pairId || !caller.proves(record->fingerprint))
        co_return TransferRefusal { 401, QStringLiteral("Unpaired devices"), std::nullopt };
    if (announcement.files.empty())
        co_return TransferRefusal { 400, QStringLiteral("Request must contain at least one file"),
            std::nullopt };

    ReceiveSessionState session {
        .sessionId = newId(),
        .status = SessionStatus::waiting,
        .sender = record->toDevice(caller.ip()),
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
        co_return blocked();
    QCoro::Task<std::map<QString, QString>> accepting = acceptReceiveFiles(sessionId);
    const std::map<QString, QString> tokens = co_await accepting;
    if (tokens.empty()) {
        QCoro::Task<std::optional<ReceiveSessionState>> ending = endReceiveSession(sessionId);
        co_await ending;
        co_return blocked();
    }
    m_session.watchdog().touch(sessionId);
    addNetworkLog(QStringLiteral("[TCP] Confirming upload from %1, %2 of %3")
                      .arg(logSafe(record->alias), caller.ip(), names.join(QStringLiteral(", "))));
    co_return PrepareUploadResponseDto { .sessionId = sessionId, .files = tokens };
}

QCoro::Task<bool> IncomingTransfer::createReceiveSession(ReceiveSessionState session)
{
    QCoro::Task<bool> job
        = m_session.runSerialized<bool>([&](std::optional<ReceiveSessionState> current) -> QCoro::Task<bool> {
              if (current)
                  co_return false;
              // No server, no session: the request came in just before a stop.
              co_return m_session.store(session);
          });
    co_return co_await job;
}

QCoro::Task<std::map<QString, QString>> IncomingTransfer::acceptReceiveFiles(QString sessionId)
{
    QCoro::Task<std::map<QString, QString>> job = m_session.runSerialized<std::map<QString, QString>>(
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
            m_session.store(current->copyWith(
                { .status = SessionStatus::sending, .files = files, .responseHandler = std::nullopt }));
            co_return tokens;
        });
    co_return co_await job;
}

QCoro::Task<bool> IncomingTransfer::cancel(CallerIdentity caller, std::optional<QString> sessionId)
{
    // Only the sender may end its session, and once it is sending only by naming it.
    QCoro::Task<std::optional<ReceiveSessionState>> clearing
        = m_session.clearIf([&](const ReceiveSessionState &session) {
              if (session.sender.ip != caller.ip() || !caller.proves(session.sender.fingerprint))
                  return false;
              if (session.status == SessionStatus::waiting)
                  return true;
              return session.status == SessionStatus::sending && sessionId == session.sessionId;
          });
    const std::optional<ReceiveSessionState> cancelled = co_await clearing;
    if (cancelled)
        co_return true;
    if (m_session.current())
        co_return false;

    // No incoming session: the caller may be the receiver of one of ours.
    const std::optional<SendSessionState> outgoing
        = sessionId ? m_holders.sendSessions.findByRemoteSessionId(*sessionId) : std::nullopt;
    if (!outgoing || outgoing->target.ip != caller.ip() || outgoing->status != SessionStatus::sending
        || !caller.proves(outgoing->target.fingerprint))
        co_return false;
    m_holders.sendSessions.cancelSendSession(outgoing->sessionId);
    co_return true;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingTransfer::endReceiveSession(
    std::optional<QString> sessionId)
{
    return m_session.end(std::move(sessionId));
}
