#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <QVariant>

// A UDP socket for IPv4 multicast: bound to the wildcard address with address reuse (so several
// sockets on one machine can listen on one port), group membership joined per interface, time-to-live
// 1 (the datagrams stay on the local link) and multicast loopback on (this machine's other sockets,
// and this one, hear what it sends) unless turned off.
//
//   MulticastSocket socket;
//   if (socket.bind(port)) {
//       socket.joinGroup(group, MulticastSocket::multicastInterfaces());
//       connect(&socket, &MulticastSocket::datagramReceived, ...);
//       socket.send(payload, group, port);
//   }
//
// Failures are reported by the return values and errorString() tells the last one (a failed
// send also names its group, port and interface); the caller logs it, once.
class MulticastSocket final : public QObject
{
    Q_OBJECT
public:
    explicit MulticastSocket(QObject *parent = nullptr);
    ~MulticastSocket() override;

    // Interfaces that are up, can multicast and have an IPv4 address, in the system's order.
    // Loopback counts only when asked for.
    static QList<QNetworkInterface> multicastInterfaces(bool includeLoopback = false);

    // Binds 0.0.0.0:port (0: a port the system chooses) and sets TTL and loopback. False on failure.
    bool bind(quint16 port = 0);
    // Joins group on each interface; returns how many joins succeeded. After a failed join the
    // next interface follows.
    int joinGroup(const QHostAddress &group, const QList<QNetworkInterface> &interfaces);
    // Interfaces on which a group was joined, in joining order.
    QList<QNetworkInterface> joinedInterfaces() const { return m_joined; }

    // Multicast time-to-live, 1 unless set; applies from now on (also before bind()).
    void setTimeToLive(int ttl);
    int timeToLive() const { return m_ttl; }
    // Whether datagrams sent here are looped back to this machine; on unless set.
    void setLoopback(bool on);
    bool loopback() const { return m_loopback; }

    // Sends one datagram; with an interface index above 0 it leaves through that interface,
    // otherwise where the routing table sends the group. Returns false on failure.
    bool send(const QByteArray &payload, const QHostAddress &group, quint16 port, int interfaceIndex = 0);

    bool isBound() const;
    quint16 localPort() const;
    void close();
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // One per datagram: data(), senderAddress(), senderPort(), interfaceIndex().
    void datagramReceived(const QNetworkDatagram &datagram);

private:
    void applyOptions();
    void readPending();

    QUdpSocket m_socket;
    QList<QNetworkInterface> m_joined;
    int m_ttl = 1;
    bool m_loopback = true;
    QString m_error;
};
