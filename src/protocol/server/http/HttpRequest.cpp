#include "HttpRequest.h"

#include <stdexcept>

#include <QCoroSignal>
#include <QIODevice>

#include "HttpBodyError.h"
#include "HttpBodyStream.h"

namespace {
constexpr qint64 kSinkHighWater = 1024 * 1024;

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
    while (std::optional<QByteArray> piece = co_await m_body->next()) {
        if (sink.write(*piece) != piece->size())
            throw std::runtime_error("Could not write the request body: " + sink.errorString().toStdString());
        written += piece->size();
        while (sink.bytesToWrite() > kSinkHighWater)
            co_await qCoro(&sink, &QIODevice::bytesWritten);
    }
    co_return written;
}
