#pragma once

// Helpers shared by the HTTP server tests: a TLS identity, a raw TLS client for byte-exact
// requests, and QNetworkAccessManager requests that accept the self-signed server.

#include <functional>
#include <optional>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QtTest>

#include "protocol/security/DeviceIdentity.h"
#include "protocol/server/http/HttpServer.h"

// Runs the event loop until predicate holds, without the pauses of QTest::qWaitFor, so that
// transfers between a client and the server in this process run at full speed.
inline bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    bool met = false;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        met = predicate();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return met;
}

struct TlsIdentity
{
    QSslKey key;
    QSslCertificate certificate;

    static TlsIdentity create(const QString &name)
    {
        const StoredSecurityContext context = createStoredSecurityContext(name);
        return TlsIdentity { QSslKey(toPrivateKeyPem(context.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem),
            QSslCertificate(toCertificatePem(context.certificate).toLatin1(), QSsl::Pem) };
    }
};

inline QUrl serverUrl(const HttpServer &server, const QString &pathAndQuery)
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server.serverPort()).arg(pathAndQuery));
}

struct RawResponse
{
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasContentLength = false;

    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// A TLS client that writes exactly the bytes it is given and parses the answers itself.
class RawClient
{
public:
    explicit RawClient(quint16 port, const TlsIdentity *identity = nullptr)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        if (identity) {
            tls.setLocalCertificate(identity->certificate);
            tls.setPrivateKey(identity->key);
        }
        socket.setSslConfiguration(tls);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        QObject::connect(&socket, &QSslSocket::readyRead, [this] { received += socket.readAll(); });
    }

    bool waitEncrypted(int timeoutMs = 10000)
    {
        return waitUntil([this] { return socket.isEncrypted(); }, timeoutMs);
    }

    void send(const QByteArray &bytes) { socket.write(bytes); }

    // Bytes written to the socket that have not yet left the process.
    qint64 unsentBytes() const { return socket.bytesToWrite() + socket.encryptedBytesToWrite(); }

    std::optional<RawResponse> readResponse(int timeoutMs = 10000)
    {
        std::optional<RawResponse> response;
        waitUntil([&] { return (response = takeResponse()).has_value(); }, timeoutMs);
        return response;
    }

    bool waitDisconnected(int timeoutMs = 10000)
    {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    QSslSocket socket;
    QByteArray received;

private:
    std::optional<RawResponse> takeResponse()
    {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = received.left(headEnd).split('\n');
        RawResponse response;
        const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
        if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
            return std::nullopt;
        response.status = statusLine[1].toInt();
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            response.headers.append({ name, value });
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                response.hasContentLength = true;
                length = value.toLongLong();
            }
        }
        if (received.size() < headEnd + 4 + length)
            return std::nullopt;
        response.body = received.mid(headEnd + 4, length);
        received.remove(0, headEnd + 4 + length);
        return response;
    }
};

// A QNetworkAccessManager request to the test server: HTTP/1.1, self-signed certificate accepted.
inline QNetworkRequest serverRequest(const QUrl &url, const TlsIdentity *clientIdentity = nullptr)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (clientIdentity) {
        tls.setLocalCertificate(clientIdentity->certificate);
        tls.setPrivateKey(clientIdentity->key);
    }
    request.setSslConfiguration(tls);
    return request;
}

inline bool waitFinished(QNetworkReply *reply, int timeoutMs = 20000)
{
    return waitUntil([reply] { return reply->isFinished(); }, timeoutMs);
}

inline int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
