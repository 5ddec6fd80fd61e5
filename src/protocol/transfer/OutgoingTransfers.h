#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/records/CrossFile.h"
#include "core/records/Device.h"
#include "core/records/SendingFile.h"

class HttpClient;
class SendSessionsNotifier;
class TransferProgressNotifier;

// Sends local files to one peer as an outgoing session: announces them with pre-upload, then
// streams each accepted file from disk to the peer's upload route, several at a time. The
// session's status in SendSessionsNotifier tells how it went.
class OutgoingTransfers
{
public:
    struct Clients
    {
        HttpClient &announce; // the long client: the receiver may take its time
        HttpClient &transfer; // the transfer client, for the bodies
    };

    OutgoingTransfers(Clients clients, SendSessionsNotifier &sessions, TransferProgressNotifier &progress);

    // Completes when the session has settled (every upload done, or the announcement failed);
    // network failures end in the session's status, not in an exception. Throws when a file's
    // description cannot be built (a preview that is not UTF-8).
    QCoro::Task<void> sendFilesToDevice(
        QList<CrossFile> files, QString pairId, QString sessionId, Device target);

private:
    struct UploadRun;

    QCoro::Task<void> runUploads(QString sessionId, Device target);
    QCoro::Task<void> uploadWorker(std::shared_ptr<UploadRun> run);
    QCoro::Task<bool> uploadFile(QString sessionId, Device target, SendingFile file);
    void setFile(const QString &sessionId, const QString &fileId, SendingFile::Changes changes);

    Clients m_clients;
    SendSessionsNotifier &m_sessions;
    TransferProgressNotifier &m_progress;
    // Watched by the sends in flight: a timer or a reply may resume one after this object is gone.
    const std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
