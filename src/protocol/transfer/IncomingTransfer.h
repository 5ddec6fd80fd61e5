#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <variant>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "core/records/ReceiveSessionState.h"
#include "protocol/security/CallerIdentity.h"
#include "protocol/transfer/IncomingSession.h"
#include "protocol/transfer/IncomingUpload.h"
#include "protocol/transfer/ReceiveSessionSlot.h"
#include "protocol/transfer/ReceiveWatchdog.h"
#include "protocol/transfer/TransferRefusal.h"

class GalleryNotifier;
class PairedDevicesNotifier;
class SendSessionsNotifier;
class TransferProgressNotifier;

// The receiving side of a transfer: the one incoming session the server allows at a time, from
// the announcement of a paired caller that proves its identity with its certificate, through the
// uploads of its files (IncomingUpload), to its end by completion, cancel, watchdog or server
// stop. The routes parse the requests and answer; this decides.
class IncomingTransfer
{
public:
    struct Holders
    {
        PairedDevicesNotifier &pairedDevices;
        GalleryNotifier &gallery;
        TransferProgressNotifier &progress;
        SendSessionsNotifier &sendSessions;
    };

    IncomingTransfer(ReceiveSessionSlot slot, Holders holders, IncomingTransferLinks links = {},
        ReceiveWatchdog::Clock clock = &std::chrono::steady_clock::now,
        std::chrono::milliseconds watchdogInterval = ReceiveWatchdog::kCheckInterval);
    IncomingTransfer(const IncomingTransfer &) = delete;
    IncomingTransfer &operator=(const IncomingTransfer &) = delete;

    // Whether a session exists: a busy receiver refuses new work before reading its body.
    bool hasSession() const;

    // A caller announces its files: a new session that accepts every one of them (the session id
    // and a token per file), or the refusal.
    QCoro::Task<std::variant<PrepareUploadResponseDto, TransferRefusal>> acceptAnnouncement(
        CallerIdentity caller, PrepareUploadRequestDto announcement);

    // A caller ends a transfer: the incoming session it sends (by its id once it is sending), or,
    // without one, an outgoing session of this device that it receives. False when it may not.
    QCoro::Task<bool> cancel(CallerIdentity caller, std::optional<QString> sessionId);

    // Ends the incoming session (only the one with that id when one is given) and returns it.
    QCoro::Task<std::optional<ReceiveSessionState>> endReceiveSession(
        std::optional<QString> sessionId = std::nullopt);
    bool isReceiveSessionActive(const QString &sessionId) const;

    IncomingSession &session() { return m_session; }
    IncomingUpload &uploads() { return m_uploads; }
    ReceiveWatchdog &watchdog() { return m_session.watchdog(); }

private:
    QCoro::Task<bool> createReceiveSession(ReceiveSessionState session);
    QCoro::Task<std::map<QString, QString>> acceptReceiveFiles(QString sessionId);

    Holders m_holders;
    IncomingSession m_session;
    IncomingUpload m_uploads;
};
