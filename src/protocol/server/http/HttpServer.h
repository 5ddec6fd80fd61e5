#pragma once

#include <chrono>
#include <optional>

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>

#include "HttpRoute.h"

class HttpConnection;
class QSslSocket;
class TlsListener;

// A small HTTP/1.1 server over TLS.
//
//   HttpServer server;
//   server.setTlsIdentityPem(keyPem, certificatePem);
//   server.addRoute("GET", QStringLiteral("/status"), [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
//       co_return HttpResponse::plainText(200, request.remoteIp());
//   });
//   server.listen(QHostAddress::AnyIPv4, 0);   // throws HttpServerError
//   quint16 port = server.serverPort();
//
// Routes match method and path exactly (the path as sent, without the query); anything else is
// answered 404 "Route not found". Requests of one connection are handled one after another, so
// pipelined requests are answered in order. Every answer carries Content-Length; connections are
// kept alive as HTTP/1.1 (or HTTP/1.0 with "Connection: keep-alive") allows, and closed after an
// answer that left the request body unread. Malformed requests get 400, an over-long head 431
// and an HTTP version other than 1.0 and 1.1 gets 505, each followed by a close. A connection
// that stays silent for the idle timeout while the server waits for it is closed, and so is one
// whose client closes its side (a TLS close_notify).
//
// How many connections are open at once is bounded by ConnectionLimits, in total and per
// address; see TlsListener.
//
// The server asks each client for a certificate but accepts the handshake without one and
// without checking it; handlers see it as HttpRequest::peerCertificate().
class HttpServer : public QObject
{
    Q_OBJECT

public:
    // A route's body limit meaning "no limit" (for bodies written to a file as they arrive).
    static constexpr qint64 UnlimitedBody = -1;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // The key and certificate the server presents; needed before listen(). The PEM form throws
    // HttpServerError when either does not parse (the key is RSA, PKCS#1 or PKCS#8).
    void setTlsIdentity(const QSslKey &privateKey, const QSslCertificate &certificate);
    void setTlsIdentityPem(const QByteArray &privateKeyPem, const QByteArray &certificatePem);

    // The body limit of routes added without one; 65536 bytes unless set.
    void setDefaultBodyLimit(qint64 bytes) { m_defaultBodyLimit = bytes; }
    qint64 defaultBodyLimit() const { return m_defaultBodyLimit; }

    // How long a connection may keep the server waiting for its next bytes; 60 s unless set.
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }

    // Registers (or replaces) the handler of method + path. bodyLimit is the most the handler
    // can read with HttpRequest::readBody()/readBodyChunk(): nullopt takes the default limit,
    // UnlimitedBody lifts it.
    void addRoute(const QByteArray &method, const QString &path, HttpHandler handler,
        std::optional<qint64> bodyLimit = std::nullopt);

    // Starts listening; port 0 picks a free port (see serverPort()). Listening again first
    // closes what runs. Throws HttpServerError when no identity is set or binding fails.
    void listen(const QHostAddress &address, quint16 port);
    bool isListening() const;
    // The bound port while listening, else 0.
    quint16 serverPort() const;

    // Stops listening and drops every open connection at once. Handlers still running finish,
    // but their answers go nowhere. Safe to call when not listening.
    void close();

    // Connections currently open (after their TLS handshake).
    int connectionCount() const;

private:
    friend class HttpConnection;

    struct Route
    {
        HttpHandler handler;
        std::optional<qint64> bodyLimit;
    };
    struct RouteMatch
    {
        HttpHandler handler;
        qint64 bodyLimit;
    };

    std::optional<RouteMatch> findRoute(const QByteArray &method, const QByteArray &path) const;
    void takeConnection(QSslSocket *socket);
    void connectionClosed(HttpConnection *connection, const QSslSocket *socket);
    bool closeAnIdleConnection();

    TlsListener *m_listener = nullptr;
    QSslKey m_privateKey;
    QSslCertificate m_certificate;
    QHash<QByteArray, Route> m_routes; // key: method + ' ' + path
    qint64 m_defaultBodyLimit = 65536;
    std::chrono::milliseconds m_idleTimeout { 60000 };
    QList<QPointer<HttpConnection>> m_connections;
};
