// MulticastSocket in a namespace of its own (scripts/isolated routes 224.0.0.0/4 to loopback): group
// membership, address sharing, loopback on and off, and the failures a caller has to see.
#include <QtTest>

#include "NetinfraTestTools.h"
#include "discovery/multicast/MulticastSocket.h"

#include <QSignalSpy>

namespace {

const QHostAddress Group(QStringLiteral("239.255.77.1"));

QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

} // namespace

class TestMulticast : public QObject
{
    Q_OBJECT
private slots:
    void interfacesThatCanMulticast()
    {
        const auto withLoopback = MulticastSocket::multicastInterfaces(true);
        const auto withoutLoopback = MulticastSocket::multicastInterfaces();
        auto named = [](const QList<QNetworkInterface> &list) {
            QStringList names;
            for (const auto &interface : list)
                names.append(interface.name());
            return names;
        };
        QVERIFY(named(withLoopback).contains(QStringLiteral("lo")));
        QVERIFY(!named(withoutLoopback).contains(QStringLiteral("lo")));
    }

    void listenersOnOnePortAllHearTheGroup()
    {
        MulticastSocket first;
        QVERIFY(first.bind(0));
        const quint16 port = first.localPort();
        QVERIFY(port > 0);
        MulticastSocket second;
        QVERIFY(second.bind(port));
        QCOMPARE(first.joinGroup(Group, { loopback() }), 1);
        QCOMPARE(second.joinGroup(Group, { loopback() }), 1);
        QCOMPARE(first.joinedInterfaces().size(), 1);

        MulticastSocket sender;
        QSignalSpy firstHeard(&first, &MulticastSocket::datagramReceived);
        QSignalSpy secondHeard(&second, &MulticastSocket::datagramReceived);
        const QByteArray payload("K10|abc|49283");
        QVERIFY(sender.send(payload, Group, port));
        QVERIFY(sender.isBound());

        QTRY_COMPARE(firstHeard.size(), 1);
        QTRY_COMPARE(secondHeard.size(), 1);
        const auto datagram = firstHeard.first().first().value<QNetworkDatagram>();
        QCOMPARE(datagram.data(), payload);
        QCOMPARE(datagram.senderAddress(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(datagram.senderPort(), int(sender.localPort()));
        QCOMPARE(datagram.interfaceIndex(), uint(loopback().index()));
    }

    void loopbackOffKeepsDatagramsOffThisMachine()
    {
        // Loopback itself hands every datagram back, so this needs a real link: a veth pair whose
        // far end has no address and no membership.
        QVERIFY(netinfra::ip(QStringLiteral("link add mct0 type veth peer name mct1")));
        QVERIFY(netinfra::ip(QStringLiteral("link set mct0 multicast on up")));
        QVERIFY(netinfra::ip(QStringLiteral("link set mct1 up")));
        QVERIFY(netinfra::ip(QStringLiteral("addr add 10.77.8.1/24 dev mct0")));
        const QNetworkInterface link = QNetworkInterface::interfaceFromName(QStringLiteral("mct0"));
        const auto usable = MulticastSocket::multicastInterfaces();
        QVERIFY(std::any_of(usable.cbegin(), usable.cend(),
            [](const QNetworkInterface &i) { return i.name() == QLatin1String("mct0"); }));

        MulticastSocket listener;
        QVERIFY(listener.bind(0));
        QCOMPARE(listener.joinGroup(Group, { link }), 1);
        QSignalSpy heard(&listener, &MulticastSocket::datagramReceived);

        MulticastSocket sender;
        QVERIFY(sender.loopback());
        QCOMPARE(sender.timeToLive(), 1);
        sender.setLoopback(false);
        QVERIFY(sender.bind(0));
        QVERIFY(sender.send("quiet", Group, listener.localPort(), link.index()));

        // Looped back, the next datagram takes the same way: had the first come back, it would
        // arrive before this one.
        sender.setLoopback(true);
        QVERIFY(sender.send("heard", Group, listener.localPort(), link.index()));
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(heard.size(), 1);
        const auto datagram = heard.first().first().value<QNetworkDatagram>();
        QCOMPARE(datagram.data(), QByteArray("heard"));
        QCOMPARE(datagram.senderAddress(), QHostAddress(QStringLiteral("10.77.8.1")));
        QCOMPARE(datagram.interfaceIndex(), uint(link.index()));
        QVERIFY(netinfra::ip(QStringLiteral("link del mct0")));
    }

    void ownDatagramsComeBackWithLoopbackOn()
    {
        MulticastSocket socket;
        QVERIFY(socket.bind(0));
        QCOMPARE(socket.joinGroup(Group, MulticastSocket::multicastInterfaces(true)), 1);
        QSignalSpy heard(&socket, &MulticastSocket::datagramReceived);
        QVERIFY(socket.send("echo", Group, socket.localPort(), loopback().index()));
        QTRY_COMPARE(heard.size(), 1);
    }

    void groupThatIsNotMulticastJoinsNowhere()
    {
        MulticastSocket socket;
        QVERIFY(socket.bind(0));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot join 10\\.0\\.0\\.1 on lo")));
        QCOMPARE(socket.joinGroup(QHostAddress(QStringLiteral("10.0.0.1")), { loopback() }), 0);
        QVERIFY(socket.joinedInterfaces().isEmpty());
        QVERIFY(!socket.errorString().isEmpty());
    }

    void portHeldWithoutSharingCannotBeBound()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
        MulticastSocket socket;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot bind a multicast socket")));
        QVERIFY(!socket.bind(holder.localPort()));
        QVERIFY(!socket.isBound());
        QVERIFY(!socket.errorString().isEmpty());
    }

    void sendingToAnUnreachableGroupFails()
    {
        MulticastSocket socket;
        QVERIFY(socket.bind(0));
        // Only 224.0.0.0/4 is routed here, so a datagram to another network has nowhere to go.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot send to 192\\.0\\.2\\.1")));
        QVERIFY(!socket.send("lost", QHostAddress(QStringLiteral("192.0.2.1")), 9));
    }
};

QTEST_GUILESS_MAIN(TestMulticast)
#include "tst_netinfra_multicast.moc"
