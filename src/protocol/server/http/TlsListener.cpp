#include "TlsListener.h"

#include <algorithm>
#include <optional>

#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include "core/logging/Loggers.h"

namespace {
// Every TLS connection opens with a handshake record; anything else is not for this server.
constexpr char kTlsHandshakeRecord = 0x16;

std::optional<QHostAddress> peerAddressOf(qintptr handle)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    if (::getpeername(int(handle), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return std::nullopt;
    QHostAddress address(reinterpret_cast<const sockaddr *>(&storage));
    // Counted as the callers' addresses read elsewhere: a mapped IPv4 address as plain IPv4.
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        address = QHostAddress(ipv4);
    return address;
}

// Closes an accepted connection at once. A plain close rather than a reset: Qt's clients treat a
// reset that arrives while they are still connecting as a refusal and try again without pause.
void refuse(qintptr handle)
{
    ::close(int(handle));
}
} // namespace

TlsListener::TlsListener(QObject *parent)
    : QTcpServer(parent)
{ }

TlsListener::~TlsListener()
{
    // Sockets handed over live on elsewhere; their destruction must not reach this listener.
    for (const Tracked &tracked : std::as_const(m_sockets))
        tracked.socket->disconnect(this);
}

void TlsListener::incomingConnection(qintptr handle)
{
    const std::optional<QHostAddress> address = peerAddressOf(handle);
    if (!address) {
        // Reset before it was accepted.
        ::close(int(handle));
        return;
    }
    const AddressLoad load = m_load.value(*address);
    if (load.open >= m_limits.maxConnectionsPerAddress
        || load.handshakes >= m_limits.maxHandshakesPerAddress) {
        qCDebug(lcServer).noquote() << "Refused a connection from" << address->toString()
                                    << "(too many of its connections are open)";
        refuse(handle);
        return;
    }
    if (m_handshakes.size() >= m_limits.maxHandshakes)
        dropHandshake(handshakeToDrop(), QStringLiteral("too many handshakes at once"));
    if (m_sockets.size() >= m_limits.maxConnections && !makeRoom()) {
        qCDebug(lcServer).noquote() << "Refused a connection from" << address->toString()
                                    << "(every connection is busy)";
        refuse(handle);
        return;
    }

    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(m_tls);
    track(socket, *address);
}

bool TlsListener::makeRoom()
{
    if (m_makeRoom && m_makeRoom() && m_sockets.size() < m_limits.maxConnections)
        return true;
    // A handshake is quickly made again; a request in progress is not.
    if (m_handshakes.isEmpty())
        return false;
    dropHandshake(handshakeToDrop(), QStringLiteral("every connection slot is taken"));
    return m_sockets.size() < m_limits.maxConnections;
}

QSslSocket *TlsListener::handshakeToDrop() const
{
    // The oldest handshake of the address that holds the most: a flood from a few addresses
    // pushes out its own attempts, never the lone handshake of a client that just came.
    int most = 0;
    for (const AddressLoad &load : m_load)
        most = std::max(most, load.handshakes);
    for (const QObject *key : m_handshakes) {
        const Tracked tracked = m_sockets.value(key);
        if (m_load.value(tracked.address).handshakes == most)
            return tracked.socket;
    }
    return m_sockets.value(m_handshakes.first()).socket;
}

void TlsListener::track(QSslSocket *socket, const QHostAddress &address)
{
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
        [this, socket] { dropHandshake(socket, QStringLiteral("it took too long")); });
    timer->start(m_limits.handshakeTimeout);

    m_sockets.insert(socket, Tracked { socket, address, timer });
    AddressLoad &load = m_load[address];
    ++load.open;
    ++load.handshakes;
    m_handshakes.append(socket);

    connect(socket, &QObject::destroyed, this, [this](QObject *object) { release(object); });
    // Like Qt's own server: no TLS state is set up before the client sends the first byte.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { startEncryption(socket); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { finishHandshake(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
        [this, socket] { dropHandshake(socket, socket->errorString()); });
    connect(socket, &QAbstractSocket::disconnected, this,
        [this, socket] { dropHandshake(socket, QStringLiteral("the client closed the connection")); });
}

void TlsListener::startEncryption(QSslSocket *socket)
{
    if (socket->mode() != QSslSocket::UnencryptedMode)
        return;
    char first = 0;
    if (socket->peek(&first, 1) != 1)
        return;
    if (first != kTlsHandshakeRecord) {
        dropHandshake(socket, QStringLiteral("it did not start with a TLS handshake"));
        return;
    }
    socket->startServerEncryption();
}

void TlsListener::finishHandshake(QSslSocket *socket)
{
    const auto it = m_sockets.find(socket);
    if (it == m_sockets.end())
        return;
    delete it->handshakeTimer;
    endHandshake(socket, *it);
    socket->disconnect(this);
    connect(socket, &QObject::destroyed, this, [this](QObject *object) { release(object); });
    Q_EMIT connectionReady(socket);
}

void TlsListener::dropHandshake(QSslSocket *socket, const QString &reason)
{
    const auto it = m_sockets.constFind(socket);
    if (it == m_sockets.cend() || !it->handshakeTimer)
        return;
    qCDebug(lcServer).noquote() << "TLS handshake with" << it->address.toString() << "failed:" << reason;
    socket->disconnect(this);
    release(socket);
    socket->abort();
    socket->deleteLater();
}

void TlsListener::stop()
{
    close();
    const QList<const QObject *> handshakes = m_handshakes;
    for (const QObject *key : handshakes)
        dropHandshake(m_sockets.value(key).socket, QStringLiteral("the server stopped"));
}

void TlsListener::release(const QObject *socket)
{
    const auto it = m_sockets.find(socket);
    if (it == m_sockets.end())
        return;
    endHandshake(socket, *it);
    const auto load = m_load.find(it->address);
    m_sockets.erase(it);
    if (load != m_load.end() && --load->open <= 0)
        m_load.erase(load);
}

void TlsListener::endHandshake(const QObject *key, Tracked &tracked)
{
    // The timer belongs to the socket and goes with it.
    if (!tracked.handshakeTimer)
        return;
    tracked.handshakeTimer = nullptr;
    m_handshakes.removeOne(key);
    const auto load = m_load.find(tracked.address);
    if (load != m_load.end())
        --load->handshakes;
}
