#pragma once

#include <memory>
#include <optional>
#include <variant>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/records/Device.h"
#include "core/records/FileDto.h"
#include "core/records/ReceiveSessionState.h"
#include "protocol/security/CallerIdentity.h"
#include "protocol/transfer/FileSaver.h"
#include "protocol/transfer/TransferRefusal.h"

class GalleryNotifier;
class IncomingSession;
class TransferProgressNotifier;

// One announced file's body on its way into the gallery: accepted against the incoming session
// (which gives it its destination), streamed to a hidden temporary file beside it, checked
// against the announced size, moved to its name and added to the gallery as a picture of the
// session's sender. Bodies of one session are written side by side; everything that reads or
// changes the session runs on its serial lock.
class IncomingUpload
{
public:
    // What the upload's query names.
    struct Query
    {
        QString sessionId;
        QString fileId;
        QString token;
    };

    // An upload the session took on: where its body goes and whose picture it is.
    struct Accepted
    {
        QString sessionId;
        QString destinationDirectory;
        QString destinationPath; // empty when no free name could be chosen
        std::optional<QString> destinationError;
        QString fileId;
        FileDto file;
        Device sender;
    };

    IncomingUpload(IncomingSession &session, GalleryNotifier &gallery, TransferProgressNotifier &progress);

    // The upload's place in the session, or why it has none. A caller that does not present the
    // sender's certificate is not the sender, whatever its address.
    QCoro::Task<std::variant<Accepted, TransferRefusal>> accept(CallerIdentity caller, Query query);
    // Writes the body and stores the file; nothing when it is in the gallery. A failure marks the
    // file failed and comes back as the route's refusal (500 with the failure's code). Reading
    // stops as soon as the body is longer than announced.
    QCoro::Task<std::optional<TransferRefusal>> receive(Accepted upload, ByteSource body);

private:
    QCoro::Task<std::optional<ReceiveSessionState>> store(Accepted upload, QString tempPath);
    QCoro::Task<std::optional<ReceiveSessionState>> markFailed(
        QString message, QString fileId, QString sessionId);

    IncomingSession &m_session;
    GalleryNotifier &m_gallery;
    TransferProgressNotifier &m_progress;
    // Watched by the uploads in flight: when the server goes, the end of their connections
    // resumes them from the event loop, and by then this object may be gone too.
    const std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
