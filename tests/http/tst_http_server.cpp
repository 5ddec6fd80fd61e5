#include <QCoroSignal>
#include <QCoroTimer>
#include <QTcpServer>
#include <QtTest>

#include "HttpTestSupport.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/server/http/HttpServerError.h"

using namespace std::chrono_literals;
using Answer = QCoro::Task<HttpResponse>;

class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Routing, request details, keep-alive, pipelining, malformed input, timeouts, TLS and lifecycle
// of HttpServer, each over a real TLS connection on loopback.
class TestHttpServer : public QObject
{
    Q_OBJECT

    TlsIdentity m_serverIdentity;
    TlsIdentity m_clientIdentity;
    Gate m_gate;
    int m_finishedAfterClose = 0;
    // Handlers of /wait that have begun waiting for the gate.
    int m_waitingAtGate = 0;

    std::unique_ptr<HttpServer> makeServer(const QHostAddress &address = QHostAddress::LocalHost)
    {
        auto server = std::make_unique<HttpServer>();
        server->setTlsIdentity(m_serverIdentity.key, m_serverIdentity.certificate);
        server->addRoute("GET", QStringLiteral("/hello"),
            [](HttpRequest &) -> Answer { co_return HttpResponse::plainText(200, QStringLiteral("hello")); });
        server->addRoute("GET", QStringLiteral("/echo"), [](HttpRequest &request) -> Answer {
            const std::optional<QString> k = request.queryValue(u"k");
            const QStringList lines { QString::fromLatin1(request.method()), request.path(),
                request.remoteIp(), QString::fromUtf8(request.header("x-TEST")),
                request.hasHeader("X-Missing") ? QStringLiteral("has") : QStringLiteral("lacks"),
                request.peerCertificate().isNull() ? QStringLiteral("no cert") : QStringLiteral("cert"),
                k ? QLatin1Char('[') + *k + QLatin1Char(']') : QStringLiteral("absent") };
            co_return HttpResponse { 200, "text/plain; charset=utf-8",
                lines.join(QLatin1Char('\n')).toUtf8() };
        });
        server->addRoute("POST", QStringLiteral("/throw"), [](HttpRequest &) -> Answer {
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("handler failed\nsecond line");
        });
        server->addRoute("POST", QStringLiteral("/throw-at-once"), [](HttpRequest &) -> Answer { throw 42; });
        server->addRoute("GET", QStringLiteral("/slow"), [](HttpRequest &request) -> Answer {
            const int ms = request.queryValue(u"ms").value_or(QStringLiteral("0")).toInt();
            co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
            co_return HttpResponse::plainText(200, QStringLiteral("slow"));
        });
        server->addRoute("GET", QStringLiteral("/wait"), [this](HttpRequest &) -> Answer {
            ++m_waitingAtGate;
            co_await qCoro(&m_gate, &Gate::opened);
            ++m_finishedAfterClose;
            co_return HttpResponse::plainText(200, QStringLiteral("opened"));
        });
        server->addRoute("GET", QStringLiteral("/peer"), [](HttpRequest &request) -> Answer {
            const QSslCertificate cert = request.peerCertificate();
            const QByteArray text = cert.isNull() ? QByteArray("none") : cert.digest().toHex();
            co_return HttpResponse::plainText(200, QString::fromLatin1(text));
        });
        server->listen(address, 0);
        return server;
    }

    static QByteArray get(const QByteArray &target, const QByteArray &extra = {})
    {
        return "GET " + target + " HTTP/1.1\r\nHost: test\r\n" + extra + "\r\n";
    }

private slots:
    void initTestCase()
    {
        m_serverIdentity = TlsIdentity::create(QStringLiteral("server"));
        m_clientIdentity = TlsIdentity::create(QStringLiteral("client"));
    }

    void routesMatchMethodAndExactPath_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("registered") << QByteArray("GET") << "/hello" << 200 << QByteArray("hello");
        QTest::newRow("query is not part of the path")
            << QByteArray("GET") << "/hello?x=1" << 200 << QByteArray("hello");
        const QByteArray notFound("Route not found");
        QTest::newRow("other method") << QByteArray("POST") << "/hello" << 404 << notFound;
        QTest::newRow("unknown method") << QByteArray("PUT") << "/hello" << 404 << notFound;
        QTest::newRow("unknown path") << QByteArray("GET") << "/missing" << 404 << notFound;
        QTest::newRow("trailing slash") << QByteArray("GET") << "/hello/" << 404 << notFound;
        QTest::newRow("letter case") << QByteArray("GET") << "/HELLO" << 404 << notFound;
    }

    void routesMatchMethodAndExactPath()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        auto server = makeServer();
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.sendCustomRequest(serverRequest(serverUrl(*server, target)), method, QByteArray("x")));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(statusOf(reply.get()), status);
        QCOMPARE(reply->readAll(), body);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
            QStringLiteral("text/plain; charset=utf-8"));
    }

    void requestCarriesDecodedQueryHeadersAndCaller_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("k");
        QTest::newRow("plain") << QByteArray("k=v") << "[v]";
        QTest::newRow("percent-encoded") << QByteArray("k=%41%20b%2F") << "[A b/]";
        QTest::newRow("plus stays a plus") << QByteArray("k=1+2") << "[1+2]";
        QTest::newRow("utf-8") << QByteArray("k=%C3%A9t%C3%A9") << "[été]";
        QTest::newRow("without value") << QByteArray("k") << "[]";
        QTest::newRow("empty value") << QByteArray("k=&x=1") << "[]";
        QTest::newRow("absent") << QByteArray("other=1") << "absent";
        QTest::newRow("first of repeated") << QByteArray("k=1&k=2") << "[1]";
        QTest::newRow("encoded name") << QByteArray("%6B=x") << "[x]";
        QTest::newRow("encoded ampersand and equals") << QByteArray("k=a%26b%3Dc&z=1") << "[a&b=c]";
    }

    void requestCarriesDecodedQueryHeadersAndCaller()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, k);
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send(get("/echo?" + query, "X-Test: Some Value\r\n"));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        const QStringList expected { "GET", "/echo", "127.0.0.1", "Some Value", "lacks", "no cert", k };
        QCOMPARE(QString::fromUtf8(response->body).split(QLatin1Char('\n')), expected);
    }

    void handlerFailureAnswers500AndKeepsTheConnection_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("thrown after a wait") << QByteArray("/throw");
        QTest::newRow("thrown at once, not a std::exception") << QByteArray("/throw-at-once");
    }

    void handlerFailureAnswers500AndKeepsTheConnection()
    {
        QFETCH(QByteArray, target);
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send("POST " + target + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 500);
        QCOMPARE(response->body, QByteArray("Internal Server Error"));
        QCOMPARE(response->header("content-type"), QByteArray("text/plain; charset=utf-8"));

        client.send(get("/hello"));
        response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
    }

    void asynchronousHandlerAnswersLaterWhileOthersAreServed()
    {
        auto server = makeServer();
        m_waitingAtGate = 0;
        RawClient waiting(server->serverPort());
        waiting.send(get("/wait"));
        QTRY_COMPARE_WITH_TIMEOUT(m_waitingAtGate, 1, 20000);
        QVERIFY(waiting.received.isEmpty());

        RawClient other(server->serverPort());
        other.send(get("/hello"));
        const std::optional<RawResponse> quick = other.readResponse();
        QVERIFY(quick);
        QCOMPARE(quick->body, QByteArray("hello"));
        QVERIFY(waiting.received.isEmpty());

        Q_EMIT m_gate.opened();
        const std::optional<RawResponse> late = waiting.readResponse();
        QVERIFY(late);
        QCOMPARE(late->status, 200);
        QCOMPARE(late->body, QByteArray("opened"));
    }

    void connectionPersistence_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("connectionHeader");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QByteArray>("answeredConnection");
        QTest::newRow("HTTP/1.1") << QByteArray("HTTP/1.1") << QByteArray() << true << QByteArray();
        QTest::newRow("HTTP/1.1 close")
            << QByteArray("HTTP/1.1") << QByteArray("close") << false << QByteArray("close");
        QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0") << QByteArray() << false << QByteArray("close");
        QTest::newRow("HTTP/1.0 keep-alive")
            << QByteArray("HTTP/1.0") << QByteArray("keep-alive") << true << QByteArray("keep-alive");
    }

    void connectionPersistence()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, connectionHeader);
        QFETCH(bool, kept);
        QFETCH(QByteArray, answeredConnection);
        auto server = makeServer();
        RawClient client(server->serverPort());
        const QByteArray request = "GET /echo?k=" + version + " " + version + "\r\n"
            + (connectionHeader.isEmpty() ? QByteArray() : "Connection: " + connectionHeader + "\r\n")
            + "\r\n";
        for (int i = 0; i < (kept ? 3 : 1); ++i) {
            client.send(request);
            const std::optional<RawResponse> response = client.readResponse();
            QVERIFY(response);
            QCOMPARE(response->status, 200);
            QVERIFY(response->hasContentLength);
            QCOMPARE(response->header("connection"), answeredConnection);
        }
        if (kept) {
            QTest::qWait(100);
            QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
        } else {
            QVERIFY(client.waitDisconnected());
        }
    }

    void pipelinedRequestsAreAnsweredInOrder()
    {
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send(get("/slow?ms=300") + get("/hello") + get("/echo?k=third"));
        QStringList bodies;
        for (int i = 0; i < 3; ++i) {
            const std::optional<RawResponse> response = client.readResponse();
            QVERIFY(response);
            QCOMPARE(response->status, 200);
            bodies.append(QString::fromUtf8(response->body).section(QLatin1Char('\n'), -1));
        }
        QCOMPARE(bodies, (QStringList { "slow", "hello", "[third]" }));
    }

    void malformedRequestsAreRefusedAndClosed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("statuses");
        const QList<int> bad { 400 };
        QTest::newRow("not HTTP") << QByteArray("NONSENSE\r\n\r\n") << bad;
        QTest::newRow("bad version") << QByteArray("GET /hello HTTP/x.1\r\n\r\n") << bad;
        // Framed by rules other than these, so nothing of them can be read.
        const QList<int> unsupported { 505 };
        QTest::newRow("HTTP/9.9") << QByteArray("GET /hello HTTP/9.9\r\n\r\n") << unsupported;
        QTest::newRow("HTTP/2.0") << QByteArray("GET /hello HTTP/2.0\r\n\r\n") << unsupported;
        QTest::newRow("HTTP/1.2") << QByteArray("GET /hello HTTP/1.2\r\n\r\n") << unsupported;
        QTest::newRow("HTTP/0.9 with a version") << QByteArray("GET /hello HTTP/0.9\r\n\r\n") << unsupported;
        QTest::newRow("header without colon") << QByteArray("GET /hello HTTP/1.1\r\nBroken\r\n\r\n") << bad;
        QTest::newRow("content-length not a number")
            << QByteArray("POST /hello HTTP/1.1\r\nContent-Length: abc\r\n\r\n") << bad;
        QTest::newRow("content-length and chunked") << QByteArray(
            "POST /hello HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
            "0\r\n\r\n") << bad;
        QTest::newRow("two content-lengths")
            << QByteArray("POST /hello HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd")
            << bad;
        QTest::newRow("garbage after a good request") << get("/hello") + "XX YY\r\n\r\n"
                                                      << QList<int> { 200, 400 };
        QTest::newRow("over-long header")
            << get("/hello", "X-Big: " + QByteArray(20 * 1024, 'a') + "\r\n") << QList<int> { 431 };
        QByteArray many;
        for (int i = 0; i < 150; ++i)
            many += "H" + QByteArray::number(i) + ": v\r\n";
        QTest::newRow("too many headers") << get("/hello", many) << QList<int> { 431 };
        QTest::newRow("over-long target")
            << get("/hello?" + QByteArray(20 * 1024, 'q')) << QList<int> { 431 };
    }

    void malformedRequestsAreRefusedAndClosed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, statuses);
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send(bytes);
        for (int status : statuses) {
            const std::optional<RawResponse> response = client.readResponse();
            QVERIFY(response);
            QCOMPARE(response->status, status);
            QVERIFY(response->hasContentLength);
        }
        QCOMPARE(client.readResponse(0).has_value(), false);
        QVERIFY(client.waitDisconnected());

        // The server itself is unharmed.
        RawClient next(server->serverPort());
        next.send(get("/hello"));
        const std::optional<RawResponse> response = next.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
    }

    void silentConnectionsAreClosedAfterTheIdleTimeout_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answers");
        QTest::newRow("nothing sent") << QByteArray() << 0;
        QTest::newRow("part of a head") << QByteArray("GET /hel") << 0;
        QTest::newRow("idle after an answer") << get("/hello") << 1;
        QTest::newRow("part of a body")
            << QByteArray("POST /hello HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc") << 1;
    }

    void silentConnectionsAreClosedAfterTheIdleTimeout()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answers);
        auto server = makeServer();
        server->setIdleTimeout(300ms);
        RawClient client(server->serverPort());
        QVERIFY(client.waitEncrypted());
        client.send(bytes);
        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 0; i < answers; ++i)
            QVERIFY(client.readResponse());
        QVERIFY(client.waitDisconnected(5000));
        QVERIFY2(elapsed.elapsed() >= 250, QByteArray::number(elapsed.elapsed()));
    }

    void aHeadTrickledInSlowlyIsCutOff()
    {
        auto server = makeServer();
        server->setIdleTimeout(400ms);
        RawClient client(server->serverPort());
        QVERIFY(client.waitEncrypted());
        QElapsedTimer elapsed;
        elapsed.start();
        // At one byte per 50 ms the whole head would take several seconds; each byte alone
        // arrives well inside the idle timeout.
        const QByteArray head = get("/hello", "X-Slow: " + QByteArray(100, 's') + "\r\n");
        qsizetype sent = 0;
        for (; sent < head.size() && client.socket.state() == QAbstractSocket::ConnectedState; ++sent) {
            client.send(head.mid(sent, 1));
            waitUntil([] { return false; }, 50);
        }
        QVERIFY(client.waitDisconnected());
        QVERIFY2(sent < head.size(), QByteArray::number(elapsed.elapsed()));
        QVERIFY(client.received.isEmpty());
    }

    void aHandlerMayTakeLongerThanTheIdleTimeout()
    {
        auto server = makeServer();
        server->setIdleTimeout(200ms);
        RawClient client(server->serverPort());
        client.send(get("/slow?ms=800"));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->body, QByteArray("slow"));
    }

    void clientCertificateIsOptionalAndReachesTheHandler_data()
    {
        QTest::addColumn<bool>("presented");
        QTest::newRow("presented") << true;
        QTest::newRow("not presented") << false;
    }

    void clientCertificateIsOptionalAndReachesTheHandler()
    {
        QFETCH(bool, presented);
        auto server = makeServer();
        const TlsIdentity *identity = presented ? &m_clientIdentity : nullptr;
        const QByteArray expected = identity ? identity->certificate.digest().toHex() : QByteArray("none");

        RawClient raw(server->serverPort(), identity);
        QVERIFY(raw.waitEncrypted());
        raw.send(get("/peer"));
        const std::optional<RawResponse> response = raw.readResponse();
        QVERIFY(response);
        QCOMPARE(response->body, expected);

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(serverRequest(serverUrl(*server, QStringLiteral("/peer")), identity)));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), expected);
    }

    void callerOfAnIpv4WildcardServerReadsAsPlainIpv4()
    {
        auto server = makeServer(QHostAddress::AnyIPv4);
        RawClient client(server->serverPort());
        client.send(get("/echo"));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        const QString callerLine = QString::fromUtf8(response->body).section(QLatin1Char('\n'), 2, 2);
        QCOMPARE(callerLine, QStringLiteral("127.0.0.1"));
    }

    void closeDropsConnectionsAndCanListenAgain()
    {
        m_finishedAfterClose = 0;
        m_waitingAtGate = 0;
        auto server = makeServer();
        const quint16 port = server->serverPort();
        QVERIFY(port != 0);
        RawClient idle(port);
        RawClient busy(port);
        busy.send(get("/wait"));
        QVERIFY(idle.waitEncrypted());
        QTRY_COMPARE_WITH_TIMEOUT(m_waitingAtGate, 1, 20000);
        QCOMPARE(server->connectionCount(), 2);

        server->close();
        QVERIFY(!server->isListening());
        QCOMPARE(server->serverPort(), quint16(0));
        QVERIFY(idle.waitDisconnected());
        QVERIFY(busy.waitDisconnected());
        RawClient refused(port);
        QVERIFY(QTest::qWaitFor([&] { return refused.socket.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(!refused.socket.isEncrypted());

        // The handler that was still waiting finishes without anywhere to answer.
        Q_EMIT m_gate.opened();
        QTRY_COMPARE(m_finishedAfterClose, 1);

        server->listen(QHostAddress::LocalHost, 0);
        RawClient again(server->serverPort());
        again.send(get("/hello"));
        const std::optional<RawResponse> response = again.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
    }

    void destroyingTheServerWithARunningHandlerIsSafe()
    {
        m_finishedAfterClose = 0;
        m_waitingAtGate = 0;
        auto server = makeServer();
        RawClient busy(server->serverPort());
        busy.send(get("/wait"));
        // The server goes while its handler is suspended, not before the request reached it.
        QTRY_COMPARE_WITH_TIMEOUT(m_waitingAtGate, 1, 20000);
        server.reset();
        Q_EMIT m_gate.opened();
        QTRY_COMPARE(m_finishedAfterClose, 1);
        QVERIFY(busy.waitDisconnected());
    }

    void listenFailuresAreReported()
    {
        HttpServer withoutIdentity;
        QVERIFY_THROWS_EXCEPTION(HttpServerError, withoutIdentity.listen(QHostAddress::LocalHost, 0));
        QVERIFY_THROWS_EXCEPTION(
            HttpServerError, withoutIdentity.setTlsIdentityPem("not a key", "not a cert"));

        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        HttpServer server;
        server.setTlsIdentityPem(m_serverIdentity.key.toPem(), m_serverIdentity.certificate.toPem());
        QVERIFY_THROWS_EXCEPTION(
            HttpServerError, server.listen(QHostAddress::LocalHost, occupant.serverPort()));
        QVERIFY(!server.isListening());
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_http_server.moc"
