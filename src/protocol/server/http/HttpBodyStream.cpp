#include "HttpBodyStream.h"

#include "HttpBodyError.h"

namespace {
// How much parsed body may wait for the consumer before the connection stops reading.
constexpr qint64 kQueuedHighWater = 1024 * 1024;
} // namespace

HttpBodyStream::HttpBodyStream(qint64 declaredSize, qint64 limit, std::function<void()> wantData)
    : m_declaredSize(declaredSize)
    , m_limit(limit)
    , m_wantData(std::move(wantData))
{ }

bool HttpBodyStream::push(const char *data, qsizetype size)
{
    if (m_state != State::Open)
        return false;
    if (m_limit >= 0 && m_received + size > m_limit) {
        // The pieces up to the limit stay readable; the rest is never taken in.
        const qsizetype fitting = m_limit - m_received;
        if (fitting > 0) {
            m_pieces.emplace_back(data, fitting);
            m_queued += fitting;
            m_received += fitting;
        }
        m_state = State::TooLarge;
        wakeConsumer();
        return false;
    }
    if (size > 0) {
        m_pieces.emplace_back(data, size);
        m_queued += size;
        m_received += size;
        wakeConsumer();
    }
    return m_queued < kQueuedHighWater;
}

void HttpBodyStream::finish()
{
    if (m_state != State::Open)
        return;
    m_state = State::Finished;
    wakeConsumer();
}

void HttpBodyStream::fail(int status, const std::string &reason)
{
    // A body the consumer has read to its end stays read. One that arrived whole but whose end
    // the consumer has not taken yet fails too: its connection is gone, and a handler resumed
    // later must not go on to act on it after what it works for was torn down with the server.
    if (m_endTaken || m_state == State::Failed)
        return;
    m_state = State::Failed;
    m_failStatus = status;
    m_failReason = reason;
    // What is queued belongs to a body that can no longer be completed.
    m_pieces.clear();
    m_queued = 0;
    wakeConsumer();
}

bool HttpBodyStream::wantsData() const
{
    return m_started && m_state == State::Open && m_queued < kQueuedHighWater;
}

void HttpBodyStream::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_state == State::Open && m_limit >= 0 && m_declaredSize > m_limit)
        m_state = State::TooLarge;
}

void HttpBodyStream::wakeConsumer()
{
    if (!m_consumer)
        return;
    const std::coroutine_handle<> consumer = std::exchange(m_consumer, {});
    QMetaObject::invokeMethod(
        &m_resumeContext, [consumer] { consumer.resume(); }, Qt::QueuedConnection);
}

bool HttpBodyStream::Awaiter::await_ready()
{
    stream.start();
    return !stream.m_pieces.empty() || stream.m_state != State::Open;
}

void HttpBodyStream::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    stream.m_consumer = handle;
    if (stream.m_wantData)
        stream.m_wantData();
}

std::optional<QByteArray> HttpBodyStream::Awaiter::await_resume()
{
    if (!stream.m_pieces.empty()) {
        QByteArray piece = std::move(stream.m_pieces.front());
        stream.m_pieces.pop_front();
        stream.m_queued -= piece.size();
        if (stream.wantsData() && stream.m_wantData)
            stream.m_wantData();
        return piece;
    }
    switch (stream.m_state) {
    case State::Finished:
        stream.m_endTaken = true;
        return std::nullopt;
    case State::TooLarge:
        throw HttpBodyError(413, "Request body too large");
    case State::Failed:
        throw HttpBodyError(stream.m_failStatus, stream.m_failReason);
    case State::Open:
        break;
    }
    throw HttpBodyError(0, "Request body stream resumed without data");
}
