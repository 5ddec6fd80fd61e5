#include "protocol/transfer/IncomingSession.h"

#include <algorithm>

#include <QDateTime>
#include <QTimer>

#include "protocol/transfer/TransferProgressNotifier.h"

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

IncomingSession::IncomingSession(ReceiveSessionSlot slot, TransferProgressNotifier &progress,
    IncomingTransferLinks links, ReceiveWatchdog::Clock clock, std::chrono::milliseconds watchdogInterval)
    : m_slot(std::move(slot))
    , m_progress(progress)
    , m_links(std::move(links))
    , m_watchdog([this](const QString &sessionId) { end(sessionId); }, std::move(clock), watchdogInterval)
{ }

std::optional<ReceiveSessionState> IncomingSession::current() const
{
    return m_slot.read ? m_slot.read() : std::nullopt;
}

bool IncomingSession::store(const std::optional<ReceiveSessionState> &session)
{
    return m_slot.write && m_slot.write(session);
}

bool IncomingSession::isActive(const QString &sessionId) const
{
    const std::optional<ReceiveSessionState> session = current();
    return session && session->sessionId == sessionId && session->status == SessionStatus::sending;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingSession::clearIf(
    std::function<bool(const ReceiveSessionState &)> accept)
{
    QCoro::Task<std::optional<ReceiveSessionState>> job = runSerialized<std::optional<ReceiveSessionState>>(
        [&](std::optional<ReceiveSessionState> session) -> QCoro::Task<std::optional<ReceiveSessionState>> {
            if (!session || !accept(*session))
                co_return std::nullopt;
            store(std::nullopt);
            co_return session;
        });
    const std::optional<ReceiveSessionState> cleared = co_await job;
    if (cleared) {
        m_watchdog.stop(cleared->sessionId);
        m_progress.removeProgress(cleared->sessionId);
    }
    co_return cleared;
}

QCoro::Task<std::optional<ReceiveSessionState>> IncomingSession::end(std::optional<QString> sessionId)
{
    QCoro::Task<std::optional<ReceiveSessionState>> clearing = clearIf(
        [&](const ReceiveSessionState &session) { return !sessionId || session.sessionId == *sessionId; });
    const std::optional<ReceiveSessionState> cleared = co_await clearing;
    if (!cleared && sessionId)
        m_watchdog.stop(*sessionId);
    co_return cleared;
}

void IncomingSession::afterFileReceived(const std::optional<ReceiveSessionState> &completed)
{
    if (!completed)
        return;
    if (completed->files.size() == 1) {
        const FileDto &only = completed->files.begin()->second.file;
        if (only.fileType == FileType::text && only.preview)
            return;
    }
    QTimer::singleShot(0, &m_deferContext, [this, session = *completed] {
        if (m_links.sessionCompleted)
            m_links.sessionCompleted(session);
        else
            end(session.sessionId);
    });
}
