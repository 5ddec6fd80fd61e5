// Whatever clients do to the port, the server keeps serving others: connections that end before
// their TLS handshake, silent ones, floods of idle connections from one address and from many,
// and clients that close their side with a TLS close_notify. Every client here is a real socket
// on loopback, coming from its own 127.x.y.z address where it matters.

#include <atomic>
#include <memory>
#include <thread>

#include <QCoroSignal>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

// What a client that speaks TLS through OpenSSL saw after it sent close_notify and kept its TCP
// connection open.
struct CloseNotifyOutcome
{
    bool handshake = false;
    QByteArray received;
    bool closedByServer = false;
};

// Runs in a thread of its own, with blocking sockets, while the test's event loop serves: the
// handshake; `before` sent and its answer (up to `beforeAnswer`) read; close_notify with `along`
// sent right before it; then whatever comes until the server closes, for at most `waitMs`.
CloseNotifyOutcome closeNotifyClient(
    quint16 port, QByteArray before, QByteArray beforeAnswer, QByteArray along, int waitMs)
{
    CloseNotifyOutcome outcome;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval limit { waitMs / 1000, (waitMs % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    SSL *ssl = SSL_new(context);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        SSL_set_fd(ssl, fd);
        outcome.handshake = SSL_connect(ssl) == 1;
    }
    char buffer[4096];
    if (outcome.handshake && !before.isEmpty()) {
        SSL_write(ssl, before.constData(), int(before.size()));
        while (!outcome.received.contains(beforeAnswer)) {
            const int read = SSL_read(ssl, buffer, sizeof buffer);
            if (read <= 0)
                break;
            outcome.received.append(buffer, read);
        }
    }
    if (outcome.handshake) {
        if (!along.isEmpty())
            SSL_write(ssl, along.constData(), int(along.size()));
        SSL_shutdown(ssl);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            const int read = SSL_read(ssl, buffer, sizeof buffer);
            if (read > 0) {
                outcome.received.append(buffer, read);
                continue;
            }
            const int error = SSL_get_error(ssl, read);
            // The receive timeout passed: the server kept the connection open.
            if (error == SSL_ERROR_WANT_READ
                || (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)))
                break;
            outcome.closedByServer = true;
            break;
        }
    }
    SSL_free(ssl);
    SSL_CTX_free(context);
    ::close(fd);
    return outcome;
}

// More than the kernel's socket buffers on loopback hold for a client that reads nothing, and
// not all alike, so a cut shows. Made by copying, which takes no time even on a slow machine.
const QByteArray &largeBody()
{
    static const QByteArray body = [] {
        QByteArray lines;
        for (int line = 0; line < 4093; ++line)
            lines += QByteArray::number(line).rightJustified(15, '0') + '\n';
        return lines.repeated(128);
    }();
    return body;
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
        m_server->addRoute("GET", QStringLiteral("/large"), [](HttpRequest &) -> Answer {
            co_return HttpResponse { .status = 200, .contentType = "text/plain", .body = largeBody() };
        });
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

    // Silent connections from several addresses fill every handshake slot and keep coming: they
    // push out one another, never the one handshake of a client that is slow to start its own.
    void aFloodOfHandshakesPushesOutItsOwnNotALoneClient()
    {
        std::vector<std::unique_ptr<PlainConnection>> silent;
        const auto flood = [&](int firstAddress, int addresses) {
            for (int address = firstAddress; address < firstAddress + addresses; ++address)
                for (int i = 0; i < 8; ++i)
                    silent.push_back(std::make_unique<PlainConnection>(port(), loopback(2, address)));
            return waitUntil([&] { return allSettled(silent); }, 10000) && waitAccepted();
        };
        QVERIFY(flood(1, 8));

        QSslSocket slow;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        slow.setSslConfiguration(tls);
        slow.bind(loopback(0, 1));
        slow.connectToHost(QStringLiteral("127.0.0.1"), port());
        QVERIFY(slow.waitForConnected(5000));
        QVERIFY(waitAccepted());

        // More than every slot again, all of them newer than the slow client's.
        QVERIFY(flood(9, 9));
        slow.startClientEncryption();
        slow.write(get("/hello"));
        QByteArray received;
        waitUntil(
            [&] {
                received += slow.readAll();
                return received.endsWith("hello") || slow.state() == QAbstractSocket::UnconnectedState;
            },
            4000);
        QVERIFY2(received.startsWith("HTTP/1.1 200 "), received.constData());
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
    // longest makes room for the next. A connection busy with a request is never the one, and
    // one whose answer is still on its way goes only after every other idle one.
    void manyAddressesFillingEverySlotPushOutTheLongestIdle()
    {
        RawClient busy(port());
        busy.send(get("/wait"));
        QVERIFY(waitUntil([&] { return m_server->connectionCount() == 1; }, 5000));
        // Reads nothing until the end, so most of its answer waits in the server.
        TlsConnection sending(port(), loopback(0, 2));
        sending.socket.setReadBufferSize(4096);
        QVERIFY(waitUntil([&] { return sending.settled(); }, 10000));
        sending.socket.write(get("/large"));
        // The answer is on its way before anything else comes.
        QVERIFY(waitUntil([&] { return sending.socket.bytesAvailable() > 0; }, 20000));
        QCOMPARE(m_server->connectionCount(), 2);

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
                        && m_server->connectionCount() == countOpen(connections) + 2;
                },
                20000));
        }
        // All but the busy and the sending one, less any whose handshake a busy machine let time out.
        const int open = countOpen(connections);
        QVERIFY2(open <= 256 - 2 && open >= 200, QByteArray::number(open));
        QVERIFY(!connections.front()->open());
        QVERIFY(connections.back()->open());

        QVERIFY(freshClientServed());
        QCOMPARE(busy.socket.state(), QAbstractSocket::ConnectedState);
        Q_EMIT m_gate.opened();
        const std::optional<RawResponse> late = busy.readResponse();
        QVERIFY(late);
        QCOMPARE(late->body, QByteArray("opened"));

        QByteArray received;
        sending.socket.setReadBufferSize(0);
        waitUntil(
            [&] {
                received += sending.socket.readAll();
                return received.endsWith(largeBody().right(16))
                    || sending.socket.state() == QAbstractSocket::UnconnectedState;
            },
            20000);
        QVERIFY(received.startsWith("HTTP/1.1 200 "));
        QVERIFY(received.endsWith("\r\n\r\n" + largeBody()));
    }

    // A client that closes its side with close_notify and keeps TCP open is not left waiting
    // for the idle timeout; what it sent before is still answered.
    void closeNotifyClosesTheConnection_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("along");
        QTest::addColumn<QByteArray>("answers");
        QTest::newRow("right after the handshake") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("after an answered request") << get("/hello") << QByteArray() << QByteArray("hello");
        QTest::newRow("with a request just before it")
            << QByteArray() << get("/hello") << QByteArray("hello");
    }

    void closeNotifyClosesTheConnection()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, along);
        QFETCH(QByteArray, answers);
        std::atomic<bool> done = false;
        CloseNotifyOutcome outcome;
        const quint16 serverPort = port();
        std::thread client([&] {
            outcome = closeNotifyClient(serverPort, before, answers, along, 5000);
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); }, 20000);
        client.join();
        QVERIFY(finished);
        QVERIFY(outcome.handshake);
        QVERIFY2(outcome.received.endsWith(answers), outcome.received.constData());
        QVERIFY(outcome.closedByServer);
        QVERIFY(waitUntil([&] { return m_server->connectionCount() == 0; }, 5000));
    }
};

QTEST_GUILESS_MAIN(TestHttpAdmission)
#include "tst_http_admission.moc"
