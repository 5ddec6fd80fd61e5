#include "HttpServer.h"

#include <utility>

#include <QSslConfiguration>
#include <QSslSocket>

#include "HttpConnection.h"
#include "HttpServerError.h"
#include "TlsListener.h"
#include "core/logging/Loggers.h"

namespace {
QByteArray routeKey(const QByteArray &method, const QByteArray &path)
{
    return method + ' ' + path;
}
} // namespace

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
{ }

HttpServer::~HttpServer()
{
    close();
}

void HttpServer::setTlsIdentity(const QSslKey &privateKey, const QSslCertificate &certificate)
{
    m_privateKey = privateKey;
    m_certificate = certificate;
}

void HttpServer::setTlsIdentityPem(const QByteArray &privateKeyPem, const QByteArray &certificatePem)
{
    const QSslKey key(privateKeyPem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull())
        throw HttpServerError("The server's private key is not a PEM RSA key");
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    if (certificate.isNull())
        throw HttpServerError("The server's certificate is not a PEM certificate");
    setTlsIdentity(key, certificate);
}

void HttpServer::addRoute(
    const QByteArray &method, const QString &path, HttpHandler handler, std::optional<qint64> bodyLimit)
{
    m_routes.insert(routeKey(method, path.toUtf8()), Route { std::move(handler), bodyLimit });
}

void HttpServer::listen(const QHostAddress &address, quint16 port)
{
    if (m_privateKey.isNull() || m_certificate.isNull())
        throw HttpServerError("The server has no TLS key and certificate");
    close();

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setLocalCertificate(m_certificate);
    tls.setPrivateKey(m_privateKey);
    // Clients are identified by their self-signed certificates, so the server asks for one but
    // neither requires nor verifies it; with no CA list the request names no issuers.
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);
    tls.setCaCertificates({});

    if (!m_listener) {
        m_listener = new TlsListener(this);
        m_listener->setRoomMaker([this] { return closeAnIdleConnection(); });
        connect(m_listener, &TlsListener::connectionReady, this, &HttpServer::takeConnection);
    }
    m_listener->setSslConfiguration(tls);
    if (!m_listener->listen(address, port))
        throw HttpServerError(m_listener->errorString().toStdString());
    qCDebug(lcServer).noquote() << "Listening on" << address.toString() << "port" << m_listener->serverPort();
}

bool HttpServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 HttpServer::serverPort() const
{
    return isListening() ? m_listener->serverPort() : 0;
}

void HttpServer::close()
{
    if (m_listener) {
        if (m_listener->isListening())
            qCDebug(lcServer) << "Stopped listening";
        m_listener->stop();
    }
    const QList<QPointer<HttpConnection>> connections = std::exchange(m_connections, {});
    for (const QPointer<HttpConnection> &connection : connections) {
        if (connection)
            connection->abort();
    }
}

int HttpServer::connectionCount() const
{
    int count = 0;
    for (const QPointer<HttpConnection> &connection : m_connections)
        count += connection ? 1 : 0;
    return count;
}

std::optional<HttpServer::RouteMatch> HttpServer::findRoute(
    const QByteArray &method, const QByteArray &path) const
{
    const auto route = m_routes.constFind(routeKey(method, path));
    if (route == m_routes.cend())
        return std::nullopt;
    return RouteMatch { route->handler, route->bodyLimit.value_or(m_defaultBodyLimit) };
}

void HttpServer::takeConnection(QSslSocket *socket)
{
    m_connections.removeAll(nullptr);
    m_connections.append(new HttpConnection(socket, this));
}

void HttpServer::connectionClosed(HttpConnection *connection, const QSslSocket *socket)
{
    m_connections.removeAll(connection);
    if (m_listener)
        m_listener->release(socket);
}

bool HttpServer::closeAnIdleConnection()
{
    // The connection that has kept the server waiting longest goes; one busy with a request stays.
    // One whose last answer is still leaving goes only when every other idle one is sending too:
    // its client asked in good time and would lose the answer.
    using Rank = std::pair<bool, std::chrono::steady_clock::time_point>;
    HttpConnection *chosen = nullptr;
    Rank chosenRank;
    for (const QPointer<HttpConnection> &connection : std::as_const(m_connections)) {
        const std::optional<std::chrono::steady_clock::time_point> idleSince
            = connection ? connection->idleSince() : std::nullopt;
        if (!idleSince)
            continue;
        const Rank rank { connection->isSending(), *idleSince };
        if (!chosen || rank < chosenRank) {
            chosen = connection;
            chosenRank = rank;
        }
    }
    if (!chosen)
        return false;
    qCDebug(lcServer).noquote() << "Closing" << chosen->peerText() << "to make room";
    chosen->abort();
    return true;
}
