#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/SerialQueue.h"
#include "core/records/ReceiveSessionState.h"
#include "protocol/transfer/ReceiveSessionSlot.h"
#include "protocol/transfer/ReceiveWatchdog.h"

class TransferProgressNotifier;

// What the incoming session hands on when it completes.
struct IncomingTransferLinks
{
    // Takes a completed session: ends it and reports the pictures that arrived. Without one the
    // session is ended at once, so that the next transfer is not blocked until the watchdog.
    std::function<void(const ReceiveSessionState &session)> sessionCompleted;
};

// The one incoming session the server allows at a time: where it is kept, the serial lock that
// orders every read-and-change of it, its watchdog, and its end. Lives as long as the process,
// across server restarts.
class IncomingSession
{
public:
    IncomingSession(ReceiveSessionSlot slot, TransferProgressNotifier &progress, IncomingTransferLinks links,
        ReceiveWatchdog::Clock clock, std::chrono::milliseconds watchdogInterval);
    IncomingSession(const IncomingSession &) = delete;
    IncomingSession &operator=(const IncomingSession &) = delete;

    std::optional<ReceiveSessionState> current() const;
    // Replaces the session; false when no server runs to keep it (a request that came in just
    // before a stop).
    bool store(const std::optional<ReceiveSessionState> &session);
    // Whether that session exists and is sending.
    bool isActive(const QString &sessionId) const;

    // Runs a reader-and-writer of the session after every job submitted before it has finished.
    // The job gets the session as it is when the job starts.
    template <typename T>
    QCoro::Task<T> runSerialized(std::function<QCoro::Task<T>(std::optional<ReceiveSessionState>)> job)
    {
        return m_serialLock.run<T>([this, job = std::move(job)] { return job(current()); });
    }
    bool isSerialLockIdle() const { return m_serialLock.isIdle(); }

    // Clears the session when `accept` says so, stops its watchdog and drops its progress; returns
    // the session cleared.
    QCoro::Task<std::optional<ReceiveSessionState>> clearIf(
        std::function<bool(const ReceiveSessionState &)> accept);
    // Ends the session (only the one with that id when one is given) and returns it.
    QCoro::Task<std::optional<ReceiveSessionState>> end(std::optional<QString> sessionId);

    // A file of the session is done: a session it completed is handed on, after the upload's
    // answer has gone. A single text message is not presented; it stays until the watchdog.
    void afterFileReceived(const std::optional<ReceiveSessionState> &completed);

    ReceiveWatchdog &watchdog() { return m_watchdog; }

private:
    ReceiveSessionSlot m_slot;
    TransferProgressNotifier &m_progress;
    IncomingTransferLinks m_links;
    SerialQueue m_serialLock;
    ReceiveWatchdog m_watchdog;
    // Hands completed sessions on from the event loop.
    QObject m_deferContext;
};

// The session with the one file replaced, completed (finished, or finishedWithErrors when a file
// failed, with endTime) once no file is queued or sending.
ReceiveSessionState withReceivingFileDone(
    const ReceiveSessionState &session, const QString &fileId, const ReceivingFile &file);
bool isReceiveSessionComplete(const ReceiveSessionState &session);
