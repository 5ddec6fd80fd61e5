#include "protocol/transfer/SendSessionsNotifier.h"

#include <QDateTime>

#include "core/records/CancelHandle.h"
#include "protocol/transfer/TransferProgressNotifier.h"

SendSessionsNotifier::SendSessionsNotifier(TransferProgressNotifier &progress, QObject *parent)
    : QObject(parent)
    , m_progress(progress)
{ }

std::optional<SendSessionState> SendSessionsNotifier::session(const QString &sessionId) const
{
    const auto found = m_sessions.find(sessionId);
    if (found == m_sessions.end())
        return std::nullopt;
    return found->second;
}

std::optional<SendSessionState> SendSessionsNotifier::findByRemoteSessionId(
    const QString &remoteSessionId) const
{
    for (const auto &[id, session] : m_sessions) {
        if (session.remoteSessionId == remoteSessionId)
            return session;
    }
    return std::nullopt;
}

void SendSessionsNotifier::replace(Sessions sessions)
{
    if (sessions == m_sessions)
        return;
    m_sessions = std::move(sessions);
    Q_EMIT stateChanged();
}

void SendSessionsNotifier::putSendSession(SendSessionState session)
{
    Sessions sessions = m_sessions;
    const QString id = session.sessionId;
    sessions.insert_or_assign(id, std::move(session));
    replace(std::move(sessions));
}

void SendSessionsNotifier::updateSendSession(const QString &sessionId, const Change &change)
{
    const auto found = m_sessions.find(sessionId);
    if (found == m_sessions.end())
        return;
    Sessions sessions = m_sessions;
    sessions.insert_or_assign(sessionId, change(found->second));
    replace(std::move(sessions));
}

void SendSessionsNotifier::cancelSendSession(const QString &sessionId)
{
    const std::optional<SendSessionState> current = session(sessionId);
    if (!current)
        return;
    // Marked first: the aborted requests resume their workers, which must find the session
    // no longer sending.
    updateSendSession(sessionId, [](const SendSessionState &session) {
        return session.copyWith(
            { .status = SessionStatus::canceledByReceiver, .endTime = QDateTime::currentMSecsSinceEpoch() });
    });
    if (current->cancelToken)
        current->cancelToken->cancel();
}

bool SendSessionsNotifier::isSendSessionActive(const QString &sessionId) const
{
    const auto found = m_sessions.find(sessionId);
    return found != m_sessions.end() && found->second.status == SessionStatus::sending
        && found->second.cancelToken && !found->second.cancelToken->isCancelled();
}

void SendSessionsNotifier::removeSendSession(const QString &sessionId)
{
    if (!m_sessions.contains(sessionId))
        return;
    m_progress.removeProgress(sessionId);
    Sessions sessions = m_sessions;
    sessions.erase(sessionId);
    replace(std::move(sessions));
}
