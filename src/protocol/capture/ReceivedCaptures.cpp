#include "protocol/capture/ReceivedCaptures.h"

ReceivedCaptures::ReceivedCaptures(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

QCoro::Task<void> ReceivedCaptures::receiveSession(ReceiveSessionState session)
{
    const LifetimeWatch alive = m_lifetime.watch();
    if (m_parts.endReceiveSession) {
        QCoro::Task<void> ending = m_parts.endReceiveSession(session.sessionId);
        co_await ending;
    }
    if (alive)
        Q_EMIT capturesReceived(session.sender);
}

void ReceivedCaptures::reportCaptureFailed(const FavoriteDevice &record)
{
    Q_EMIT captureFailed(record, { CaptureFailure::Reason::captureFailed });
}
