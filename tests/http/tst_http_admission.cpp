// Whatever clients do to the port, the server keeps serving others: connections that end before
// their TLS handshake, silent ones, and floods of idle connections from one address and from
// many. Every client here is a real socket on loopback, coming from its own 127.x.y.z address
// where it matters.

#include <memory>

#include <QCoroSignal>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <sys/socket.h>

#include "HttpTestSupport.h"
#include "protocol/server/http/HttpRequest.h"

using Answer = QCoro::Task<HttpResponse>;

namespace {

QHostAddress loopback(int third, int fourth)
{
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(third).arg(fourth));
}

// Connections that wait in the kernel for the server to accept them (the listening socket's
// queue, as /proc/net/tcp of this network namespace shows it); -1 when the port is not listening.
int acceptQueueLength(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 5 || fields[3] != "0A")
            continue;
        if (fields[1].split(':').value(1).toUInt(nullptr, 16) != port)
            continue;
        return int(fields[4].split(':').value(1).toUInt(nullptr, 16));
    }
    return -1;
}

// A TCP connection from `source` that does whatever the test makes it do, TLS or not.
struct PlainConnection
{
    QTcpSocket socket;

    PlainConnection(quint16 port, const QHostAddress &source)
    {
        socket.bind(source);
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool settled() const
    {
        return socket.state() == QAbstractSocket::ConnectedState
            || socket.state() == QAbstractSocket::UnconnectedState;
    }
    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void reset()
    {
        const linger now { 1, 0 };
        ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket.abort();
    }
};

// A TLS connection from `source`: its handshake, and then only what the test sends.
struct TlsConnection
{
    QSslSocket socket;

    TlsConnection(quint16 port, const QHostAddress &source)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(tls);
        socket.bind(source);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    bool settled() const
    {
        return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState;
    }
    bool open() const { return socket.isEncrypted() && socket.state() == QAbstractSocket::ConnectedState; }
};

template <typename Connection> int countOpen(const std::vector<std::unique_ptr<Connection>> &connections)
{
    return int(
        std::count_if(connections.begin(), connections.end(), [](const auto &c) { return c->open(); }));
}

template <typename Connection> bool allSettled(const std::vector<std::unique_ptr<Connection>> &connections)
{
    return std::all_of(connections.begin(), connections.end(), [](const auto &c) { return c->settled(); });
}

} // namespace

class AdmissionGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class TestHttpAdmission : public QObject
{
    Q_OBJECT

    TlsIdentity m_identity;
    std::unique_ptr<HttpServer> m_server;
    AdmissionGate m_gate;

    quint16 port() const { return m_server->serverPort(); }

    static QByteArray get(const QByteArray &target)
    {
        return "GET " + target + " HTTP/1.1\r\nHost: test\r\n\r\n";
    }

    // A new connection from `source` gets its answer.
    bool servedFrom(const QHostAddress &source, int timeoutMs = 5000)
    {
        TlsConnection client(port(), source);
        client.socket.write(get("/hello"));
        QByteArray received;
        waitUntil(
            [&] {
                received += client.socket.readAll();
                return received.endsWith("hello")
                    || client.socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        return received.startsWith("HTTP/1.1 200 ") && received.endsWith("\r\n\r\nhello");
    }

    // A client that was not part of what went before gets its answer.
    bool freshClientServed(int timeoutMs = 5000) { return servedFrom(loopback(0, 1), timeoutMs); }

    // The kernel handed every connection of the test to the server.
    bool waitAccepted(int timeoutMs = 10000)
    {
        return waitUntil([this] { return acceptQueueLength(port()) == 0; }, timeoutMs);
    }

private Q_SLOTS:
    void initTestCase() { m_identity = TlsIdentity::create(QStringLiteral("server")); }

    void init()
    {
        m_server = std::make_unique<HttpServer>();
        m_server->setTlsIdentity(m_identity.key, m_identity.certificate);
        m_server->addRoute("GET", QStringLiteral("/hello"),
            [](HttpRequest &) -> Answer { co_return HttpResponse::plainText(200, QStringLiteral("hello")); });
        m_server->addRoute("GET", QStringLiteral("/wait"), [this](HttpRequest &) -> Answer {
            co_await qCoro(&m_gate, &AdmissionGate::opened);
            co_return HttpResponse::plainText(200, QStringLiteral("opened"));
        });
        m_server->listen(QHostAddress::AnyIPv4, 0);
    }

    void cleanup() { m_server.reset(); }

    // A port scan: thirty connections from one address that end before any handshake, whichever
    // way they end. The server must go on accepting, that address included.
    void connectionsEndingBeforeTheirHandshakeLeaveTheServerAccepting_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("closed") << QStringLiteral("closed");
        QTest::newRow("reset") << QStringLiteral("reset");
        QTest::newRow("plain HTTP request") << QStringLiteral("plain HTTP");
    }

    void connectionsEndingBeforeTheirHandshakeLeaveTheServerAccepting()
    {
        QFETCH(QString, ending);
        const QHostAddress scanner = loopback(0, 2);
        std::vector<std::unique_ptr<PlainConnection>> connections;
        for (int i = 0; i < 30; ++i)
            connections.push_back(std::make_unique<PlainConnection>(port(), scanner));
        QVERIFY(waitUntil([&] { return allSettled(connections); }, 10000));
        QVERIFY(waitAccepted());

        for (const auto &connection : connections) {
            if (ending == u"closed")
                connection->socket.close();
            else if (ending == u"reset")
                connection->reset();
            else if (connection->open())
                connection->socket.write("GET /hello HTTP/1.1\r\nHost: test\r\n\r\n");
        }
        // Whatever the server makes of them, it is done with every one of them.
        QVERIFY(waitUntil([&] { return countOpen(connections) == 0; }, 10000));
        connections.clear();

        QVERIFY(freshClientServed());
        // Once the server has seen them go, their address is as welcome as any.
        QVERIFY(waitUntil([&] { return servedFrom(scanner, 2000); }, 10000));
    }

    // Connections that say nothing hold handshake slots of their own address only.
    void silentConnectionsOfOneAddressDoNotHoldOthersOff()
    {
        std::vector<std::unique_ptr<PlainConnection>> silent;
        for (int i = 0; i < 30; ++i)
            silent.push_back(std::make_unique<PlainConnection>(port(), loopback(0, 3)));
        QVERIFY(waitUntil([&] { return allSettled(silent); }, 10000));
        QVERIFY(waitAccepted());

        // Long before the silent ones time out, others are served...
        QElapsedTimer clock;
        clock.start();
        QVERIFY(freshClientServed(2000));
        QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
        // ...and that address keeps only a few handshakes waiting.
        QVERIFY(waitUntil([&] { return countOpen(silent) <= 8; }, 3000));
    }

    // One address can hold only its share of the connections; the rest of its attempts are
    // refused while others are still served.
    void oneAddressGetsOnlyItsShare()
    {
        std::vector<std::unique_ptr<TlsConnection>> connections;
        for (int i = 0; i < 40; ++i) {
            connections.push_back(std::make_unique<TlsConnection>(port(), loopback(0, 4)));
            QVERIFY(waitUntil([&] { return connections.back()->settled(); }, 10000));
        }
        QVERIFY(waitUntil([&] { return m_server->connectionCount() == countOpen(connections); }, 5000));
        QCOMPARE(countOpen(connections), 32);
        QVERIFY(freshClientServed());
    }

    // Idle connections from many addresses fill every slot; then the one that has waited
    // longest makes room for the next, and a connection busy with a request is never the one.
    void manyAddressesFillingEverySlotPushOutTheLongestIdle()
    {
        RawClient busy(port());
        busy.send(get("/wait"));
        QVERIFY(waitUntil([&] { return m_server->connectionCount() == 1; }, 5000));

        std::vector<std::unique_ptr<TlsConnection>> connections;
        // Waves small enough for the per-address and the total handshake limits.
        for (int wave = 0; wave < 6; ++wave) {
            for (int address = 1; address <= 10; ++address)
                for (int i = 0; i < 5; ++i)
                    connections.push_back(std::make_unique<TlsConnection>(port(), loopback(1, address)));
            // Both ends agree on what is open: the server finished the wave's handshakes too.
            QVERIFY(waitUntil(
                [&] {
                    return allSettled(connections)
                        && m_server->connectionCount() == countOpen(connections) + 1;
                },
                20000));
        }
        QCOMPARE(countOpen(connections), 256 - 1);
        QVERIFY(!connections.front()->open());
        QVERIFY(connections.back()->open());

        QVERIFY(freshClientServed());
        QCOMPARE(busy.socket.state(), QAbstractSocket::ConnectedState);
        Q_EMIT m_gate.opened();
        const std::optional<RawResponse> late = busy.readResponse();
        QVERIFY(late);
        QCOMPARE(late->body, QByteArray("opened"));
    }
};

QTEST_GUILESS_MAIN(TestHttpAdmission)
#include "tst_http_admission.moc"
