#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include "HttpRequestHead.h"

class HttpBodyStream;
class QIODevice;

// One request as a route handler sees it. The server keeps it alive until the handler's task has
// finished, also when the connection goes away meanwhile (body reads then throw HttpBodyError).
//
// The body is not read before the handler asks for it, with one of:
//  - readBody(): the whole body, within the route's limit;
//  - readBodyChunk(): piece by piece, for bodies to be written somewhere as they arrive;
//  - writeBodyTo(): the whole body into a device, e.g. a file.
// Reading pauses the connection while the handler is behind, so a slow handler never makes the
// server hold more than about a MiB of any body. A request whose body was left unread (or only
// partly read) is answered with "Connection: close" and its connection is then closed.
class HttpRequest
{
public:
    HttpRequest(HttpRequestHead head, const QHostAddress &remoteAddress, QSslCertificate peerCertificate,
        std::shared_ptr<HttpBodyStream> body);
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // "GET", "POST", ... as the client sent it.
    QByteArray method() const { return m_head.method; }
    // The path of the request target as sent, still percent-encoded; routes match it exactly.
    QString path() const;

    // The first value of a query parameter, percent-decoded as UTF-8 ("+" stays "+"); an empty
    // text for a parameter given without "="; nullopt when the parameter is absent.
    std::optional<QString> queryValue(QStringView name) const;
    // Every query parameter in the order given, percent-decoded.
    const QList<std::pair<QString, QString>> &queryItems() const { return m_queryItems; }

    // The first value of a header, found without regard to letter case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // All headers in arrival order, names in lower case.
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_head.headers; }

    // The caller's address; IPv4-mapped IPv6 addresses are given as plain IPv4.
    QHostAddress remoteAddress() const { return m_remoteAddress; }
    // The caller's address as text, e.g. "192.168.1.20".
    QString remoteIp() const { return m_remoteAddress.toString(); }

    // The certificate the client presented in the TLS handshake, or a null certificate when it
    // presented none. Not verified by the server: trust is the handler's decision.
    QSslCertificate peerCertificate() const { return m_peerCertificate; }

    // Content-Length of the body; 0 without one; -1 for a chunked body of yet unknown size.
    qint64 declaredBodySize() const { return m_head.declaredBodySize; }
    // The route's body limit in bytes, -1 when unlimited.
    qint64 bodyLimit() const;

    // The whole body, or nullopt when it is larger than the route's limit: at once, without
    // reading anything, when Content-Length declares more; otherwise as soon as the bytes read
    // pass the limit (the rest stays unread). A body of exactly the limit is returned.
    // Throws HttpBodyError when the connection fails or the chunked framing is malformed.
    QCoro::Task<std::optional<QByteArray>> readBody();

    // The next piece of the body as it arrives, or nullopt after the last one.
    // Throws HttpBodyError: status 413 when the body passes the route's limit (after the pieces
    // within the limit were given out), 400 when malformed, 0 when the connection is gone.
    QCoro::Task<std::optional<QByteArray>> readBodyChunk();

    // Writes the whole body into sink (which must be open for writing) and returns its size.
    // Waits for the sink while it holds more than 1 MiB unwritten (bytesToWrite), so a slow
    // sink slows the client down instead of filling memory. Throws HttpBodyError as
    // readBodyChunk(), and std::runtime_error when the sink refuses a write.
    QCoro::Task<qint64> writeBodyTo(QIODevice &sink);

private:
    HttpRequestHead m_head;
    QHostAddress m_remoteAddress;
    QSslCertificate m_peerCertificate;
    QList<std::pair<QString, QString>> m_queryItems;
    std::shared_ptr<HttpBodyStream> m_body;
};
