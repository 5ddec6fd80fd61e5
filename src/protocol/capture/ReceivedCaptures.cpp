#include "protocol/capture/ReceivedCaptures.h"

#include <QPointer>

ReceivedCaptures::ReceivedCaptures(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

QCoro::Task<void> ReceivedCaptures::receiveSession(ReceiveSessionState session)
{
    QPointer<ReceivedCaptures> self(this);
    if (m_parts.endReceiveSession) {
        QCoro::Task<void> ending = m_parts.endReceiveSession(session.sessionId);
        co_await ending;
    }
    if (self)
        Q_EMIT capturesReceived(session.sender);
}

void ReceivedCaptures::reportCaptureFailed(const FavoriteDevice &record)
{
    Q_EMIT captureFailed(record, { CaptureFailure::Reason::captureFailed });
}
