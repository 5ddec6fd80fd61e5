#pragma once

#include <functional>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Forwards every connection it accepts on any IPv4 address to another port on 127.0.0.1, byte for byte (TLS
// passes through untouched): a server reached on one port that describes itself with another,
// as behind a port forwarding.
class TcpRelay : public QObject
{
public:
    TcpRelay(quint16 listenPort, quint16 targetPort)
        : m_target(targetPort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
        m_listening = m_server.listen(QHostAddress::AnyIPv4, listenPort);
    }

    bool isListening() const { return m_listening; }
    int connections() const { return m_connections; }
    // Called when a connection arrives, before it is forwarded.
    std::function<void()> onConnection;

private:
    void acceptAll()
    {
        while (QTcpSocket *incoming = m_server.nextPendingConnection()) {
            ++m_connections;
            if (onConnection)
                onConnection();
            auto *outgoing = new QTcpSocket(this);
            // Either side closing ends both; they are deleted from the event loop, never while
            // one of them is still emitting.
            QPointer<QAbstractSocket> in(incoming);
            QPointer<QAbstractSocket> out(outgoing);
            const auto pipe = [](QPointer<QAbstractSocket> from, QPointer<QAbstractSocket> to) {
                if (from && to && to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            };
            const auto close = [in, out] {
                for (const QPointer<QAbstractSocket> &socket : { in, out }) {
                    if (socket) {
                        socket->disconnectFromHost();
                        socket->deleteLater();
                    }
                }
            };
            QObject::connect(incoming, &QAbstractSocket::readyRead, this, [=] { pipe(in, out); });
            QObject::connect(outgoing, &QAbstractSocket::connected, this, [=] { pipe(in, out); });
            QObject::connect(outgoing, &QAbstractSocket::readyRead, this, [=] { pipe(out, in); });
            QObject::connect(incoming, &QAbstractSocket::disconnected, this, close);
            QObject::connect(outgoing, &QAbstractSocket::disconnected, this, close);
            QObject::connect(outgoing, &QAbstractSocket::errorOccurred, this, close);
            outgoing->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    QTcpServer m_server;
    quint16 m_target;
    bool m_listening = false;
    int m_connections = 0;
};
