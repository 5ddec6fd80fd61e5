#include "HttpServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

#include "HttpConnection.h"
#include "HttpServerError.h"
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

    if (!m_sslServer) {
        m_sslServer = new QSslServer(this);
        connect(
            m_sslServer, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::takePendingConnections);
        connect(m_sslServer, &QSslServer::errorOccurred, this,
            [](QSslSocket *socket, QAbstractSocket::SocketError) {
                qCDebug(lcServer).noquote() << "TLS handshake with" << socket->peerAddress().toString()
                                            << "failed:" << socket->errorString();
            });
    }
    m_sslServer->setSslConfiguration(tls);
    if (!m_sslServer->listen(address, port))
        throw HttpServerError(m_sslServer->errorString().toStdString());
    qCDebug(lcServer).noquote() << "Listening on" << address.toString() << "port"
                                << m_sslServer->serverPort();
}

bool HttpServer::isListening() const
{
    return m_sslServer && m_sslServer->isListening();
}

quint16 HttpServer::serverPort() const
{
    return isListening() ? m_sslServer->serverPort() : 0;
}

void HttpServer::close()
{
    if (m_sslServer && m_sslServer->isListening()) {
        m_sslServer->close();
        qCDebug(lcServer) << "Stopped listening";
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

void HttpServer::takePendingConnections()
{
    while (QTcpSocket *pending = m_sslServer->nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(pending);
        if (!socket || !m_sslServer->isListening()) {
            // Handshakes that finish after close() belong to a server that no longer serves.
            pending->abort();
            pending->deleteLater();
            continue;
        }
        m_connections.removeAll(nullptr);
        m_connections.append(new HttpConnection(socket, this));
    }
}
