#include "discovery/multicast/MulticastSocket.h"

#include <algorithm>

MulticastSocket::MulticastSocket(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &MulticastSocket::readPending);
}

MulticastSocket::~MulticastSocket() = default;

QList<QNetworkInterface> MulticastSocket::multicastInterfaces(bool includeLoopback)
{
    QList<QNetworkInterface> usable;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : all) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::CanMulticast))
            continue;
        if (flags.testFlag(QNetworkInterface::IsLoopBack) && !includeLoopback)
            continue;
        const auto entries = interface.addressEntries();
        const bool hasIpv4
            = std::any_of(entries.cbegin(), entries.cend(), [](const QNetworkAddressEntry &entry) {
                  return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
              });
        if (hasIpv4)
            usable.append(interface);
    }
    return usable;
}

bool MulticastSocket::bind(quint16 port)
{
    close();
    // ShareAddress is SO_REUSEADDR here: listeners of one port share the datagrams sent to a group.
    const auto sharing = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    if (!m_socket.bind(QHostAddress::AnyIPv4, port, sharing)) {
        m_error = m_socket.errorString();
        return false;
    }
    applyOptions();
    return true;
}

int MulticastSocket::joinGroup(const QHostAddress &group, const QList<QNetworkInterface> &interfaces)
{
    int joined = 0;
    for (const QNetworkInterface &interface : interfaces) {
        if (m_socket.joinMulticastGroup(group, interface)) {
            ++joined;
            m_joined.append(interface);
        } else {
            m_error = m_socket.errorString();
        }
    }
    return joined;
}

void MulticastSocket::setTimeToLive(int ttl)
{
    m_ttl = ttl;
    applyOptions();
}

void MulticastSocket::setLoopback(bool on)
{
    m_loopback = on;
    applyOptions();
}

void MulticastSocket::applyOptions()
{
    // Socket options only exist once the socket does; bind() applies them again.
    if (!isBound())
        return;
    m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(m_ttl));
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(m_loopback ? 1 : 0));
}

bool MulticastSocket::send(
    const QByteArray &payload, const QHostAddress &group, quint16 port, int interfaceIndex)
{
    // An unbound socket would be bound by the first write, without our options.
    if (!isBound() && !bind(0))
        return false;
    QNetworkDatagram datagram(payload, group, port);
    if (interfaceIndex > 0)
        datagram.setInterfaceIndex(uint(interfaceIndex));
    if (m_socket.writeDatagram(datagram) == payload.size())
        return true;
    const QString link
        = interfaceIndex > 0 ? QNetworkInterface::interfaceNameFromIndex(interfaceIndex) : QString();
    m_error = QStringLiteral("Cannot send to %1 port %2%3: %4")
                  .arg(group.toString())
                  .arg(port)
                  .arg(link.isEmpty() ? QString() : QStringLiteral(" on ") + link, m_socket.errorString());
    return false;
}

bool MulticastSocket::isBound() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

quint16 MulticastSocket::localPort() const
{
    return m_socket.localPort();
}

void MulticastSocket::close()
{
    m_socket.close();
    m_joined.clear();
}

void MulticastSocket::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (datagram.isValid())
            Q_EMIT datagramReceived(datagram);
    }
}
