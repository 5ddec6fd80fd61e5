#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/Lifetime.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/ReceiveSessionState.h"
#include "protocol/capture/CaptureFailure.h"

// The requester's end of a capture: the pictures that arrived, or word that they could not be
// taken. Both are reported; how they are shown is for the screens, and the window is never shown
// or focused for them.
class ReceivedCaptures : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        // Ends the completed incoming session, so that the next transfer is accepted.
        std::function<QCoro::Task<void>(QString sessionId)> endReceiveSession;
    };

    explicit ReceivedCaptures(Parts parts, QObject *parent = nullptr);

    // A completed incoming session: ends it, then reports the sender's pictures.
    QCoro::Task<void> receiveSession(ReceiveSessionState session);
    // The paired device `record` could not take the capture that was asked of it.
    void reportCaptureFailed(const FavoriteDevice &record);

Q_SIGNALS:
    // Pictures of `sender` arrived and are in the gallery.
    void capturesReceived(const Device &sender);
    void captureFailed(const FavoriteDevice &device, const CaptureFailure &failure);

private:
    Parts m_parts;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
