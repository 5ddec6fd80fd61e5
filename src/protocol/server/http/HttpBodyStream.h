#pragma once

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QObject>

// The body of one request on its way from the connection (producer) to the handler (consumer).
// Internal to the HTTP layer: handlers read bodies through HttpRequest.
//
// Nothing is parsed before the consumer asks for the first piece, so a body that is refused
// unread stays unread. Afterwards the connection keeps feeding while less than a bounded amount
// waits here, which is what keeps memory flat when a handler writes a large upload slowly.
class HttpBodyStream
{
public:
    // declaredSize: Content-Length, or -1 for a chunked body; limit: the route's cap, -1 for none.
    // wantData is called (possibly from inside the consumer) whenever the consumer wants more.
    HttpBodyStream(qint64 declaredSize, qint64 limit, std::function<void()> wantData);
    HttpBodyStream(const HttpBodyStream &) = delete;
    HttpBodyStream &operator=(const HttpBodyStream &) = delete;

    qint64 declaredSize() const { return m_declaredSize; }
    qint64 limit() const { return m_limit; }

    // Producer side.
    bool push(const char *data, qsizetype size); // false: stop feeding for now
    void finish();
    void fail(int status, const std::string &reason); // see HttpBodyError
    bool wantsData() const;
    bool hasStarted() const { return m_started; }

    // Consumer side: co_await next() gives the next piece, or nullopt at the end of the body;
    // it throws HttpBodyError when the body is too large, malformed or cut off.
    struct Awaiter
    {
        HttpBodyStream &stream;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        std::optional<QByteArray> await_resume();
    };
    Awaiter next() { return Awaiter { *this }; }

private:
    enum class State { Open, Finished, TooLarge, Failed };

    void start();
    void wakeConsumer();

    const qint64 m_declaredSize;
    const qint64 m_limit;
    std::function<void()> m_wantData;
    std::deque<QByteArray> m_pieces;
    qint64 m_queued = 0;
    qint64 m_received = 0;
    State m_state = State::Open;
    int m_failStatus = 0;
    std::string m_failReason;
    bool m_started = false;
    bool m_endTaken = false;
    std::coroutine_handle<> m_consumer;
    // Resumes the consumer through the event loop: the producer calls in from inside the parser,
    // where a handler that answered at once would pull the connection out from under it.
    QObject m_resumeContext;
};
