#include "HttpRequest.h"

#include <coroutine>
#include <stdexcept>

#include <QIODevice>

#include "HttpBodyError.h"
#include "HttpBodyStream.h"

namespace {
constexpr qint64 kSinkHighWater = 1024 * 1024;

// Counts the sink's bytesWritten signals from before the first write on. A wait is over as soon
// as one signal is counted, also one that fired before the wait began, so a sink that reports
// twice before the writer runs again cannot leave it waiting for a third report that never
// comes. The writer is resumed from the event loop, never inside the sink's signal.
class WrittenBytesWait
{
public:
    explicit WrittenBytesWait(QIODevice &sink)
    {
        QObject::connect(&sink, &QIODevice::bytesWritten, &m_context, [this] {
            ++m_pending;
            if (m_waiter) {
                QMetaObject::invokeMethod(
                    &m_context, [waiter = std::exchange(m_waiter, {})] { waiter.resume(); },
                    Qt::QueuedConnection);
            }
        });
    }

    // GCC 12 copies an object named directly in co_await, so waits go through this reference.
    struct Awaiter
    {
        WrittenBytesWait &wait;
        bool await_ready() const noexcept { return wait.m_pending > 0; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wait.m_waiter = waiter; }
        void await_resume() noexcept
        {
            if (wait.m_pending > 0)
                --wait.m_pending;
        }
    };
    Awaiter next() { return Awaiter { *this }; }

private:
    QObject m_context;
    qint64 m_pending = 0;
    std::coroutine_handle<> m_waiter;
};

QList<std::pair<QString, QString>> parseQuery(const QByteArray &query)
{
    QList<std::pair<QString, QString>> items;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        items.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)) });
    }
    return items;
}
} // namespace

HttpRequest::HttpRequest(HttpRequestHead head, const QHostAddress &remoteAddress,
    QSslCertificate peerCertificate, std::shared_ptr<HttpBodyStream> body)
    : m_head(std::move(head))
    , m_remoteAddress(remoteAddress)
    , m_peerCertificate(std::move(peerCertificate))
    , m_queryItems(parseQuery(m_head.query))
    , m_body(std::move(body))
{
    bool isIpv4 = false;
    const quint32 ipv4 = m_remoteAddress.toIPv4Address(&isIpv4);
    if (isIpv4)
        m_remoteAddress = QHostAddress(ipv4);
}

HttpRequest::~HttpRequest() = default;

QString HttpRequest::path() const
{
    return QString::fromUtf8(m_head.path);
}

std::optional<QString> HttpRequest::queryValue(QStringView name) const
{
    for (const auto &[key, value] : m_queryItems) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : m_head.headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &header : m_head.headers) {
        if (name.compare(header.first, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint64 HttpRequest::bodyLimit() const
{
    return m_body->limit();
}

QCoro::Task<std::optional<QByteArray>> HttpRequest::readBody()
{
    const qint64 limit = m_body->limit();
    if (limit >= 0 && m_head.declaredBodySize > limit)
        co_return std::nullopt;
    QByteArray body;
    if (limit >= 0 && m_head.declaredBodySize > 0)
        body.reserve(m_head.declaredBodySize);
    try {
        while (std::optional<QByteArray> piece = co_await m_body->next())
            body.append(*piece);
    } catch (const HttpBodyError &error) {
        if (error.status() == 413)
            co_return std::nullopt;
        throw;
    }
    co_return body;
}

QCoro::Task<std::optional<QByteArray>> HttpRequest::readBodyChunk()
{
    co_return co_await m_body->next();
}

QCoro::Task<qint64> HttpRequest::writeBodyTo(QIODevice &sink)
{
    qint64 written = 0;
    WrittenBytesWait drained(sink);
    while (std::optional<QByteArray> piece = co_await m_body->next()) {
        if (sink.write(*piece) != piece->size())
            throw std::runtime_error("Could not write the request body: " + sink.errorString().toStdString());
        written += piece->size();
        while (sink.bytesToWrite() > kSinkHighWater)
            co_await drained.next();
    }
    co_return written;
}
