#pragma once

#include <functional>

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>
#include <QTcpServer>

#include "ConnectionLimits.h"

class QSslSocket;
class QTimer;

// Accepts TCP connections, runs their TLS handshakes and hands over the encrypted ones, within
// the ConnectionLimits. Internal to the HTTP layer.
//
// Qt's own TLS server counts connections in their handshake against its pending-connection
// limit but resumes accepting only when a handshake times out; connections that end before
// their handshake (a port scan, a reset, a plain-HTTP request) leave it paused for good. Here
// the listening socket is never paused: a connection past a limit is accepted and closed at once,
// which also keeps the listen queue moving.
//
// Every accepted connection stays counted until release() is called for its socket (or the
// socket is destroyed); the server calls it when an encrypted connection closes.
class TlsListener : public QTcpServer
{
    Q_OBJECT

public:
    explicit TlsListener(QObject *parent = nullptr);
    ~TlsListener() override;

    void setSslConfiguration(const QSslConfiguration &configuration) { m_tls = configuration; }

    // Asked when every connection slot is taken: closes the open connection the server can best
    // do without (so that release() runs for it) and returns true, or returns false when every
    // connection is busy.
    void setRoomMaker(std::function<bool()> makeRoom) { m_makeRoom = std::move(makeRoom); }

    // Ends the counting of a connection; safe to call more than once.
    void release(const QObject *socket);
    // Stops listening and drops every connection still in its handshake, so that no connection
    // is handed over once the server has stopped.
    void stop();

Q_SIGNALS:
    // A connection finished its handshake. The receiver takes the socket over (reparents it).
    void connectionReady(QSslSocket *socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct AddressLoad
    {
        int open = 0;
        int handshakes = 0;
    };
    struct Tracked
    {
        QSslSocket *socket = nullptr;
        QHostAddress address;
        QTimer *handshakeTimer = nullptr; // null once the handshake is over
    };

    bool makeRoom();
    QSslSocket *handshakeToDrop() const;
    void track(QSslSocket *socket, const QHostAddress &address);
    void startEncryption(QSslSocket *socket);
    void finishHandshake(QSslSocket *socket);
    void dropHandshake(QSslSocket *socket, const QString &reason);
    void endHandshake(const QObject *key, Tracked &tracked);

    QSslConfiguration m_tls;
    const ConnectionLimits m_limits {};
    std::function<bool()> m_makeRoom;
    // Keyed by the socket as a QObject and only compared: release() also runs from the socket's
    // destructor, when it is no longer a QSslSocket.
    QHash<const QObject *, Tracked> m_sockets;
    QHash<QHostAddress, AddressLoad> m_load;
    QList<const QObject *> m_handshakes; // oldest first
};
