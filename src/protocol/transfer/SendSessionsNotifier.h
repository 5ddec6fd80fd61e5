#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QObject>
#include <QString>

#include "core/records/SendSessionState.h"

class TransferProgressNotifier;

// Holder of the outgoing transfer sessions, by the id the caller chose. Every change builds a new
// map and replaces the state whole. Sessions that end in a failure stay (with their progress)
// until the process ends; a successful one is removed.
class SendSessionsNotifier : public QObject
{
    Q_OBJECT

public:
    using Sessions = std::map<QString, SendSessionState>;
    using Change = std::function<SendSessionState(const SendSessionState &)>;

    explicit SendSessionsNotifier(TransferProgressNotifier &progress, QObject *parent = nullptr);

    const Sessions &state() const { return m_sessions; }
    std::optional<SendSessionState> session(const QString &sessionId) const;
    // The first session whose receiver knows it under `remoteSessionId`.
    std::optional<SendSessionState> findByRemoteSessionId(const QString &remoteSessionId) const;

    // Stores the session under its id, replacing one of the same id.
    void putSendSession(SendSessionState session);
    // Applies the change to the session of that id; a session that is gone stays gone.
    void updateSendSession(const QString &sessionId, const Change &change);
    // Cancels the session's requests and marks it canceledByReceiver.
    void cancelSendSession(const QString &sessionId);
    // Whether the session exists, is sending and has not been cancelled.
    bool isSendSessionActive(const QString &sessionId) const;
    // Drops the session and its progress.
    void removeSendSession(const QString &sessionId);

Q_SIGNALS:
    void stateChanged();

private:
    void replace(Sessions sessions);

    TransferProgressNotifier &m_progress;
    Sessions m_sessions;
};
