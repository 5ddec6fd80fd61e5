#include "core/records/AnswerChannel.h"

#include <QCoro/QCoroSignal>

std::shared_ptr<AnswerChannel> AnswerChannel::create()
{
    return std::shared_ptr<AnswerChannel>(
        new AnswerChannel, [](AnswerChannel *channel) { channel->deleteLater(); });
}

void AnswerChannel::send(bool answer)
{
    if (m_closed)
        return;
    m_answer = answer;
    m_closed = true;
    Q_EMIT finished();
}

void AnswerChannel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT finished();
}

QString AnswerChannel::toString() const
{
    return m_closed ? QStringLiteral("AnswerChannel(closed: true)")
                    : QStringLiteral("AnswerChannel(closed: false)");
}

QCoro::Task<std::optional<bool>> waitForAnswer(
    std::shared_ptr<AnswerChannel> channel, std::chrono::milliseconds timeout)
{
    if (!channel->isClosed())
        co_await qCoro(channel.get(), &AnswerChannel::finished, timeout);
    co_return channel->answer();
}
