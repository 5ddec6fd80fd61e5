#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/ReceiveSessionState.h"
#include "protocol/server/http/HttpResponse.h"
#include "protocol/transfer/ReceiveWatchdog.h"

class GalleryNotifier;
class HttpRequest;
class PairedDevicesNotifier;
class RequestHandlers;
class SendSessionsNotifier;
class TransferProgressNotifier;

// What the incoming session hands on when it completes.
struct IncomingTransferLinks
{
    // Presents the received pictures and ends the session. Without one the session is ended at
    // once, so that the next transfer is not blocked until the watchdog.
    std::function<void(const ReceiveSessionState &session)> showReceivedCaptures;
};

// The receiving side of a transfer: the pre-upload, upload and cancel routes and the life of the
// one incoming session the server allows at a time. A paired caller that proves its identity
// with its certificate announces its files; each body is written to a hidden temporary file in
// the gallery folder, checked against the announced size, moved to its final name and added to
// the gallery as a picture of that caller.
//
// Every read-and-change of the session runs on the serial lock of the request handlers; writing
// the bodies does not, so the files of one session are written side by side.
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

    IncomingTransfer(RequestHandlers &handlers, Holders holders, IncomingTransferLinks links = {},
        ReceiveWatchdog::Clock clock = &std::chrono::steady_clock::now,
        std::chrono::milliseconds watchdogInterval = ReceiveWatchdog::kCheckInterval);

    QCoro::Task<HttpResponse> handlePreUpload(HttpRequest &request);
    QCoro::Task<HttpResponse> handleUpload(HttpRequest &request);
    QCoro::Task<HttpResponse> handleCancel(HttpRequest &request);

    // Ends the incoming session (only the one with that id when one is given) and returns it.
    QCoro::Task<std::optional<ReceiveSessionState>> endReceiveSession(
        std::optional<QString> sessionId = std::nullopt);
    bool isReceiveSessionActive(const QString &sessionId) const;

    ReceiveWatchdog &watchdog() { return m_watchdog; }

private:
    struct AcceptedUpload;

    // Clears the session when `accept` says so; stops its watchdog and drops its progress.
    QCoro::Task<std::optional<ReceiveSessionState>> clearSessionIf(
        std::function<bool(const ReceiveSessionState &)> accept);
    QCoro::Task<bool> createReceiveSession(ReceiveSessionState session);
    QCoro::Task<std::map<QString, QString>> acceptReceiveFiles(QString sessionId);
    QCoro::Task<std::optional<ReceiveSessionState>> finalizeReceivedFile(
        AcceptedUpload upload, QString tempPath);
    QCoro::Task<std::optional<ReceiveSessionState>> markReceivedFileFailed(
        QString message, QString fileId, QString sessionId);
    void afterFileReceived(const std::optional<ReceiveSessionState> &completed);
    void storeSession(const std::optional<ReceiveSessionState> &session);

    RequestHandlers &m_handlers;
    Holders m_holders;
    IncomingTransferLinks m_links;
    ReceiveWatchdog m_watchdog;
    // Hands completed sessions on from the event loop, after the upload's answer is out.
    QObject m_deferContext;
    // Watched by the uploads in flight: when the server goes, the end of their connections
    // resumes them from the event loop, and by then this object may be gone too.
    const std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// The session with the one file replaced, completed (finished, or finishedWithErrors when a file
// failed, with endTime) once no file is queued or sending.
ReceiveSessionState withReceivingFileDone(
    const ReceiveSessionState &session, const QString &fileId, const ReceivingFile &file);
bool isReceiveSessionComplete(const ReceiveSessionState &session);
