// The HTTPS server as peers see it: started through ServerNotifier on 127.0.0.1 with a real
// identity, asked over raw TLS connections from several loopback addresses.

#include <QTcpServer>
#include <QtTest>

#include "ProtocolTestSupport.h"
#include "TestInstance.h"
#include "core/platform/Delay.h"
#include "core/platform/DeviceName.h"
#include "core/records/JsonText.h"
#include "core/records/RegisterDto.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "protocol/client/HttpClient.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/transfer/IncomingTransfer.h"

namespace {

const QHostAddress kOtherAddress(QStringLiteral("127.0.0.2"));

QByteArray helloBody(const QString &fingerprint, const QString &version = QStringLiteral("K10"),
    std::optional<qint64> port = 50000)
{
    return toJsonBytes(RegisterDto { .alias = QStringLiteral("Peer"),
        .deviceModel = QStringLiteral("Peer OS"),
        .deviceType = DeviceType::mac,
        .fingerprint = fingerprint,
        .port = port,
        .version = version });
}

const QString kStranger = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QByteArray errorBody(const char *message)
{
    return QByteArray(R"({"message":")") + message + "\"}";
}

// Info requests on one connection until the first refusal (at most 200), and how many whole
// seconds they took.
struct PassedRequests
{
    int count = 0;
    qint64 seconds = 0;
    QString describe() const { return QStringLiteral("%1 passed in %2 s").arg(count).arg(seconds); }
};

PassedRequests passUntilRefused(RawTlsConnection &connection, const QByteArray &target)
{
    QElapsedTimer clock;
    clock.start();
    PassedRequests passed;
    while (passed.count < 200) {
        const std::optional<RawAnswer> answer = connection.request("GET", target);
        if (!answer || answer->status != 200)
            break;
        ++passed.count;
    }
    passed.seconds = clock.elapsed() / 1000;
    return passed;
}

} // namespace

class TestProtocolServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstance> m_instance;

    quint16 port() const { return quint16(m_instance->port()); }
    QByteArray infoTarget(const QString &deviceId = kStranger) const
    {
        return "/zunaro/remote/info?deviceId=" + QUrl::toPercentEncoding(deviceId);
    }

private Q_SLOTS:
    void init()
    {
        m_instance = std::make_unique<TestInstance>();
        m_instance->container().networkLog();
        QVERIFY(m_instance->startServer());
    }

    void cleanup()
    {
        if (m_instance)
            m_instance->stopServer();
        m_instance.reset();
    }

    void startLogsAndRecordsTheBoundPort()
    {
        m_instance->stopServer();
        LogRecorder log("Server");
        const std::optional<ServerState> state = m_instance->startServer(0);
        QVERIFY(state);
        QVERIFY(state->port > 0);
        QCOMPARE(state->alias, QStringLiteral("Test Device"));
        QCOMPARE(m_instance->container().server().state(), state);
        QCOMPARE(log.lines(),
            (QStringList { QStringLiteral("Starting server..."),
                QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(state->port) }));
    }

    void infoAnswersTheOwnDescriptionWithTheStoredCertificate()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        QVERIFY(connection.isEncrypted());
        QCOMPARE(fingerprintOfDer(connection.serverCertificate().toDer()), m_instance->fingerprint());

        const std::optional<RawAnswer> answer = connection.request("GET", infoTarget());
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(answer->header("content-type"), QByteArray("application/json"));
        const QByteArray expected
            = QStringLiteral(R"({"alias":"Test Device","deviceModel":"Test OS","deviceType":"linux",)"
                             R"("fingerprint":"%1","port":%2,"version":"K10","monitorCount":1})")
                  .arg(m_instance->fingerprint())
                  .arg(port())
                  .toUtf8();
        QCOMPARE(answer->body, expected);
    }

    void infoRecognisesItsOwnFingerprintExactly()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        std::optional<RawAnswer> answer = connection.request("GET", infoTarget(m_instance->fingerprint()));
        QVERIFY(answer);
        QCOMPARE(answer->status, 412);
        QCOMPARE(answer->body, errorBody("Self-discovered"));

        answer = connection.request("GET", infoTarget(m_instance->fingerprint().toUpper()));
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
    }

    void infoWithAnnounceIsLogged()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> answer = connection.request("GET", infoTarget() + "&announce=true");
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(m_instance->container().networkLog().state().last().log,
            QStringLiteral("[TCP] Received /INFO from 127.0.0.2"));
    }

    void unknownRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("path not in the table") << QByteArray("GET") << QByteArray("/zunaro/remote/nothing");
        QTest::newRow("GET on a POST route") << QByteArray("GET") << QByteArray("/zunaro/remote/hello");
        QTest::newRow("POST on the GET route") << QByteArray("POST") << QByteArray("/zunaro/remote/info");
        QTest::newRow("outside the protocol") << QByteArray("GET") << QByteArray("/");
    }

    void unknownRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> answer = connection.request(method, target);
        QVERIFY(answer);
        QCOMPARE(answer->status, 404);
        QCOMPARE(answer->body, QByteArray("Route not found"));
    }

    void helloBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        const QByteArray valid = helloBody(kStranger);
        const QByteArray exactlyAtTheCap = valid + QByteArray(65536 - valid.size(), ' ');
        QTest::newRow("body of exactly 65536 bytes is read") << exactlyAtTheCap << 200 << QByteArray();
        QTest::newRow("65537 bytes") << exactlyAtTheCap + ' ' << 413 << errorBody("Request body too large");
        QTest::newRow("a list") << QByteArray("[1,2,3]") << 400 << errorBody("Request body malformed");
        QTest::newRow("not JSON") << QByteArray("hello") << 400 << errorBody("Request body malformed");
        QTest::newRow("no fingerprint")
            << QByteArray(R"({"alias":"x","version":"K10"})") << 400 << errorBody("Request body malformed");
        QTest::newRow("not UTF-8") << QByteArray("{\"alias\":\"\xff\"}") << 400
                                   << errorBody("Request body malformed");
        QTest::newRow("port 0") << helloBody(kStranger, u"K10"_qs, 0) << 400
                                << errorBody("Request body malformed");
        QTest::newRow("port -1") << helloBody(kStranger, u"K10"_qs, -1) << 400
                                 << errorBody("Request body malformed");
        QTest::newRow("port 70000") << helloBody(kStranger, u"K10"_qs, 70000) << 400
                                    << errorBody("Request body malformed");
        QTest::newRow("port 1") << helloBody(kStranger, u"K10"_qs, 1) << 200 << QByteArray();
        QTest::newRow("port 65535") << helloBody(kStranger, u"K10"_qs, 65535) << 200 << QByteArray();
        QTest::newRow("no port") << helloBody(kStranger, u"K10"_qs, std::nullopt) << 200 << QByteArray();
        QTest::newRow("version from another family")
            << helloBody(kStranger, QStringLiteral("J10")) << 405 << errorBody("Not allowed");
        QTest::newRow("any version beginning with K")
            << helloBody(kStranger, QStringLiteral("Kx")) << 200 << QByteArray();
    }

    void helloBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> reply = connection.request("POST", "/zunaro/remote/hello", body);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        if (!answer.isEmpty())
            QCOMPARE(reply->body, answer);
        else
            QCOMPARE(fromJsonBytes<RegisterDto>(reply->body).fingerprint, m_instance->fingerprint());
    }

    void helloWithTheOwnFingerprintIsSelfDiscovered()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> reply
            = connection.request("POST", "/zunaro/remote/hello", helloBody(m_instance->fingerprint()));
        QVERIFY(reply);
        QCOMPARE(reply->status, 412);
        QCOMPARE(reply->body, errorBody("Self-discovered"));
    }

    // A declared length above the cap is refused before a byte of the body is read.
    void declaredLengthAboveTheCapIsRefusedUnread()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        connection.send("POST /zunaro/remote/hello HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                        "Content-Length: 70000\r\n\r\n");
        const std::optional<RawAnswer> reply = connection.readAnswer();
        QVERIFY(reply);
        QCOMPARE(reply->status, 413);
        QCOMPARE(reply->body, errorBody("Request body too large"));
    }

    // Sixty info requests from one address pass, the 61st is refused; the start's readiness
    // probe spent one of the tokens of 127.0.0.1. The bucket earns a token back every second,
    // so a slow machine may see one more pass for each second the requests took.
    void infoIsRateLimitedPerCaller()
    {
        RawTlsConnection other(port(), kOtherAddress);
        // A refused connection reads its next request only a second later, so the refusals below
        // come on connections of their own, opened beforehand: a handshake on a slow machine can
        // take as long as the bucket needs to earn a token.
        RawTlsConnection again(port(), kOtherAddress);
        RawTlsConnection own(port(), kOtherAddress);
        const PassedRequests first = passUntilRefused(other, infoTarget());
        QVERIFY2(first.count >= 60 && first.count <= 60 + first.seconds, qPrintable(first.describe()));
        QElapsedTimer sinceEmpty;
        sinceEmpty.start();
        std::optional<RawAnswer> refused = again.request("GET", infoTarget());
        QVERIFY(refused);
        QCOMPARE(refused->status, 429);
        QCOMPARE(refused->body, errorBody("Too many requests"));
        // The limit comes before the own-fingerprint check.
        refused = own.request("GET", infoTarget(m_instance->fingerprint()));
        QCOMPARE(refused->status, 429);

        RawTlsConnection local(port());
        const PassedRequests fromHere = passUntilRefused(local, infoTarget());
        QVERIFY2(
            fromHere.count >= 59 && fromHere.count <= 60 + fromHere.seconds, qPrintable(fromHere.describe()));

        // Timers may fire a little early, so wait past the second with some margin.
        waitForTask(delayMillis(1100));
        const PassedRequests refilled = passUntilRefused(other, infoTarget());
        // The bucket may have held part of a token when it refused, and the refusal's answer
        // took its time before the clock started: one token more at most.
        QVERIFY2(refilled.count >= 1 && refilled.count <= 1 + (sinceEmpty.elapsed() + 999) / 1000,
            qPrintable(refilled.describe()));
    }

    // A caller that asks again at once on the refused connection waits a second for the answer.
    void aRefusedConnectionIsReadAgainASecondLater()
    {
        RawTlsConnection connection(port(), kOtherAddress);
        passUntilRefused(connection, infoTarget());
        QElapsedTimer held;
        held.start();
        QVERIFY(connection.request("GET", infoTarget()));
        // Qt's timers may fire up to 5 % early.
        QVERIFY2(held.elapsed() >= 900, QByteArray::number(held.elapsed()));
    }

    // The buckets belong to the handlers, which outlive the server: a restart gives no fresh start.
    void rateLimitsSurviveARestart()
    {
        RawTlsConnection before(port(), kOtherAddress);
        passUntilRefused(before, infoTarget());
        QElapsedTimer sinceEmpty;
        sinceEmpty.start();
        QVERIFY(waitForTask(m_instance->container().server().restartServer()));
        RawTlsConnection after(port(), kOtherAddress);
        // A fresh bucket would pass sixty; the old one passes only what it earned meanwhile, and
        // the part of a token it may have held when it refused.
        const PassedRequests passed = passUntilRefused(after, infoTarget());
        QVERIFY2(passed.count <= 1 + sinceEmpty.elapsed() / 1000, qPrintable(passed.describe()));
    }

    void show_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("rightToken");
        QTest::addColumn<int>("status");
        QTest::newRow("the instance token from this computer") << u"127.0.0.1"_qs << true << 200;
        QTest::newRow("a wrong token") << u"127.0.0.1"_qs << false << 403;
        QTest::newRow("the instance token from another address") << u"127.0.0.2"_qs << true << 403;
    }

    void show()
    {
        QFETCH(QString, source);
        QFETCH(bool, rightToken);
        QFETCH(int, status);
        int shown = 0;
        connect(
            &m_instance->container().server(), &ServerNotifier::showWindowRequested, this, [&] { ++shown; });
        const QString token
            = rightToken ? m_instance->preferences().instanceToken() : QStringLiteral("guess");
        RawTlsConnection connection(port(), QHostAddress(source));
        const std::optional<RawAnswer> answer
            = connection.request("POST", "/zunaro/remote/show?token=" + QUrl::toPercentEncoding(token));
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->body, QByteArray("{}"));
        QCOMPARE(answer->header("content-type"), QByteArray("application/json"));
        QCOMPARE(shown, status == 200 ? 1 : 0);
    }

    void showWithoutTokenIsRefused()
    {
        RawTlsConnection connection(port());
        QCOMPARE(connection.request("POST", "/zunaro/remote/show")->status, 403);
    }

    // Until pairing exists here, the routes that need a paired caller refuse every caller the
    // way they refuse an unpaired one, after their own checks.
    void routesOfPairedCallers_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        const QByteArray pair = R"({"info":)" + helloBody(kStranger) + R"(,"pairId":"p1"})";
        const QByteArray capture = R"({"pairId":"p1","captureId":"c1","captureMode":0})";
        QTest::newRow("pair: malformed") << QByteArray("/zunaro/remote/pair") << QByteArray("{}") << 400
                                         << errorBody("Request body malformed");
        QTest::newRow("pair: version")
            << QByteArray("/zunaro/remote/pair")
            << QByteArray(R"({"info":)" + helloBody(kStranger, u"J1"_qs) + R"(,"pairId":"p"})") << 405
            << errorBody("Not allowed");
        QTest::newRow("pair: a fingerprint the caller does not prove")
            << QByteArray("/zunaro/remote/pair") << pair << 404 << errorBody("Not available");
        QTest::newRow("pair: too large") << QByteArray("/zunaro/remote/pair") << QByteArray(65537, ' ') << 413
                                         << errorBody("Request body too large");
        // Bytes that are not UTF-8 are the caller's fault on every route that reads JSON.
        const QByteArray notUtf8("{\"pairId\":\"\xc3\x28\"}");
        for (const char *route : { "pair", "capture", "notify", "pre-upload" })
            QTest::addRow("%s: not UTF-8", route) << "/zunaro/remote/" + QByteArray(route) << notUtf8 << 400
                                                  << errorBody("Request body malformed");
        QTest::newRow("capture: unpaired")
            << QByteArray("/zunaro/remote/capture") << capture << 401 << errorBody("Unpaired devices");
        QTest::newRow("capture: malformed")
            << QByteArray("/zunaro/remote/capture") << QByteArray(R"({"pairId":1})") << 400
            << errorBody("Request body malformed");
        QTest::newRow("notify: unpaired")
            << QByteArray("/zunaro/remote/notify") << QByteArray(R"({"pairId":"p1","code":-1,"text":"c1"})")
            << 401 << errorBody("Unpaired devices");
        QTest::newRow("notify: too large") << QByteArray("/zunaro/remote/notify") << QByteArray(70000, ' ')
                                           << 413 << errorBody("Request body too large");
        QTest::newRow("pre-upload: unpaired")
            << QByteArray("/zunaro/remote/pre-upload") << QByteArray(R"({"pairId":"p1","files":{}})") << 401
            << errorBody("Unpaired devices");
        QTest::newRow("pre-upload: too large")
            << QByteArray("/zunaro/remote/pre-upload") << QByteArray(65537, ' ') << 413
            << errorBody("Request body too large");
        QTest::newRow("upload: missing parameters")
            << QByteArray("/zunaro/remote/upload?sessionId=s&fileId=f") << QByteArray("x") << 400
            << QByteArray(R"({"message":"Missing parameters","code":"BAD_REQUEST"})");
        QTest::newRow("upload: no session")
            << QByteArray("/zunaro/remote/upload?sessionId=s&fileId=f&token=t") << QByteArray("x") << 409
            << QByteArray(R"({"message":"No session","code":"SESSION_INVALID"})");
        QTest::newRow("cancel: nothing to cancel") << QByteArray("/zunaro/remote/cancel?sessionId=s")
                                                   << QByteArray() << 403 << errorBody("No permission");
    }

    void routesOfPairedCallers()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> reply = connection.request("POST", target, body);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->body, answer);
    }

    void pairIsRateLimitedBeforeTheBodyIsRead()
    {
        RawTlsConnection connection(port(), QHostAddress(QStringLiteral("127.0.0.3")));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(connection.request("POST", "/zunaro/remote/pair", "[]")->status, 400);
        const std::optional<RawAnswer> refused = connection.request("POST", "/zunaro/remote/pair", "[]");
        QCOMPARE(refused->status, 429);
        QCOMPARE(refused->body, errorBody("Too many requests"));
    }

    void pairWithBlockUnpairedIsNotAvailable()
    {
        m_instance->container().settings().setBlockUnpaired(true);
        RawTlsConnection connection(port(), kOtherAddress);
        const std::optional<RawAnswer> reply = connection.request(
            "POST", "/zunaro/remote/pair", R"({"info":)" + helloBody(kStranger) + R"(,"pairId":"p1"})");
        QCOMPARE(reply->status, 404);
        QCOMPARE(reply->body, errorBody("Not available"));
    }

    // Capture and pre-upload share one bucket per caller.
    void captureAndPreUploadShareABucket()
    {
        RawTlsConnection connection(port(), QHostAddress(QStringLiteral("127.0.0.4")));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(connection.request("POST", "/zunaro/remote/capture", "{}")->status, 400);
        const std::optional<RawAnswer> refused
            = connection.request("POST", "/zunaro/remote/pre-upload", "{}");
        QCOMPARE(refused->status, 429);
        QCOMPARE(refused->body, errorBody("Too many requests"));
        // Other addresses keep their own bucket.
        RawTlsConnection other(port(), QHostAddress(QStringLiteral("127.0.0.5")));
        QCOMPARE(other.request("POST", "/zunaro/remote/pre-upload", "{}")->status, 400);
    }

    // With an incoming session the routes that read or change it answer from it; jobs of the
    // serial lock see the session as it is when they start.
    void routesFollowTheIncomingSession()
    {
        IncomingSession &incoming
            = m_instance->container().server().requestHandlers().incomingTransfer()->session();
        ReceiveSessionState session { .sessionId = QStringLiteral("s1"),
            .status = SessionStatus::waiting,
            .sender = Device {
                .ip = QStringLiteral("127.0.0.2"), .port = 1, .fingerprint = m_instance->fingerprint() } };
        QCoro::Task<void> setSession = incoming.runSerialized<void>(
            [&](std::optional<ReceiveSessionState> current) -> QCoro::Task<void> {
                if (current)
                    throw std::runtime_error("a session already");
                co_await delayMillis(20);
                incoming.store(session);
            });
        QCoro::Task<std::optional<QString>> seen = incoming.runSerialized<std::optional<QString>>(
            [](std::optional<ReceiveSessionState> current) -> QCoro::Task<std::optional<QString>> {
                co_return current ? std::optional(current->sessionId) : std::nullopt;
            });
        waitForTask(std::move(setSession));
        QCOMPARE(waitForTask(std::move(seen)), std::optional(QStringLiteral("s1")));

        // Refusals that come before the body is read close their connection, so each request
        // gets a connection of its own. The sender's requests present its certificate (here the
        // instance's own), as the transfer routes demand.
        const auto ask = [this](const char *source, const QByteArray &target) {
            const HttpClient::Identity own
                = HttpClient::identityOf(m_instance->container().security().state());
            const bool isSender = qstrcmp(source, "127.0.0.2") == 0;
            RawTlsConnection connection(port(), QHostAddress(QString::fromLatin1(source)),
                isSender ? std::optional(RawTlsConnection::ClientIdentity { own.privateKey, own.certificate })
                         : std::nullopt);
            return connection.request("POST", target, target.contains("upload?") ? "x" : "{}")
                .value_or(RawAnswer());
        };
        QCOMPARE(ask("127.0.0.6", "/zunaro/remote/capture").body, errorBody("Blocked by another session"));
        QCOMPARE(ask("127.0.0.6", "/zunaro/remote/pre-upload").body, errorBody("Blocked by another session"));
        QCOMPARE(ask("127.0.0.6", "/zunaro/remote/upload?sessionId=s1&fileId=f&token=t").body,
            QByteArray(R"({"message":"Invalid IP address: 127.0.0.6","code":"SESSION_INVALID"})"));
        QCOMPARE(ask("127.0.0.2", "/zunaro/remote/upload?sessionId=s1&fileId=f&token=t").body,
            QByteArray(R"({"message":"Recipient is in wrong state","code":"SESSION_INVALID"})"));
        QCOMPARE(ask("127.0.0.6", "/zunaro/remote/cancel").status, 403);
        QVERIFY(m_instance->container().server().state()->session);
        // While it waits, the sender may cancel without naming the session.
        const RawAnswer cancelled = ask("127.0.0.2", "/zunaro/remote/cancel");
        QCOMPARE(cancelled.status, 200);
        QCOMPARE(cancelled.body, QByteArray("{}"));
        QVERIFY(!m_instance->container().server().state()->session);
    }

    void stopClosesTheServer()
    {
        const quint16 running = port();
        LogRecorder log("Server");
        m_instance->stopServer();
        QVERIFY(!m_instance->container().server().state());
        QCOMPARE(log.lines(),
            (QStringList { QStringLiteral("Stopping server..."), QStringLiteral("Server stopped.") }));
        RawTlsConnection connection(running);
        QVERIFY(!connection.isEncrypted());

        // Stopping again is no error and still says so.
        log.clear();
        m_instance->stopServer();
        QCOMPARE(log.lines().size(), 2);
    }

    void startWhileRunningChangesNothing()
    {
        const std::optional<ServerState> before = m_instance->container().server().state();
        LogRecorder log("Server");
        QCOMPARE(m_instance->startServer(), std::nullopt);
        QCOMPARE(log.lines(), QStringList { QStringLiteral("Server already running.") });
        QCOMPARE(m_instance->container().server().state(), before);
    }

    // Starts and stops are serialised: of two starts submitted together, the second finds the
    // first one's server running.
    void overlappingStartsDoNotRace()
    {
        ServerNotifier &server = m_instance->container().server();
        m_instance->stopServer();
        QCoro::Task<std::optional<ServerState>> first = server.startServer(u"One"_qs, 0);
        QCoro::Task<std::optional<ServerState>> second = server.startServer(u"Two"_qs, 0);
        QCoro::Task<void> stop = server.stopServer();
        QCoro::Task<std::optional<ServerState>> third = server.startServer(u"Three"_qs, 0);
        QCOMPARE(waitForTask(std::move(first))->alias, u"One"_qs);
        QCOMPARE(waitForTask(std::move(second)), std::nullopt);
        waitForTask(std::move(stop));
        QCOMPARE(waitForTask(std::move(third))->alias, u"Three"_qs);
        QCOMPARE(server.state()->alias, u"Three"_qs);
    }

    void nameAndPortRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<qint64>("expectedPort");
        QTest::newRow("spaces only") << u"   "_qs << qint64(0) << defaultDeviceName() << qint64(0);
        QTest::newRow("trimmed") << u"  Bob \t"_qs << qint64(0) << u"Bob"_qs << qint64(0);
        QTest::newRow("port above the range") << u"A"_qs << qint64(70000) << u"A"_qs << qint64(49283);
        QTest::newRow("negative port") << u"A"_qs << qint64(-1) << u"A"_qs << qint64(49283);
        QTest::newRow("port inside the range") << u"A"_qs << qint64(49300) << u"A"_qs << qint64(49300);
    }

    void nameAndPortRules()
    {
        QFETCH(QString, name);
        QFETCH(qint64, port);
        QFETCH(QString, expectedName);
        QFETCH(qint64, expectedPort);
        const std::optional<ServerState> state
            = waitForTask(m_instance->container().server().restartServerWithAliasAndPort(name, port));
        QVERIFY(state);
        QCOMPARE(state->alias, expectedName);
        if (expectedPort != 0)
            QCOMPARE(state->port, expectedPort);
        RawTlsConnection connection(quint16(state->port), kOtherAddress);
        const RegisterDto answer = fromJsonBytes<RegisterDto>(connection.request("GET", infoTarget())->body);
        QCOMPARE(answer.alias, expectedName);
        QCOMPARE(answer.port, state->port);
    }

    void portInUseFailsTheStart()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::AnyIPv4, 0));
        m_instance->stopServer();
        QVERIFY_THROWS_EXCEPTION(std::exception, m_instance->startServer(occupant.serverPort()));
        QVERIFY(!m_instance->container().server().state());
    }

    // A port that accepts connections but never answers is not taken for a running server.
    void readinessFailsWhenNothingAnswers()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(waitUntilServerReadyFor(silent.serverPort())));
    }

    void lifecycleHooks()
    {
        ServerNotifier &server = m_instance->container().server();
        QList<qint64> started;
        int stopping = 0;
        server.setLifecycleHooks({ .started = [&](qint64 port) { started << port; },
            .stopping = [&]() -> QCoro::Task<void> {
                ++stopping;
                co_return;
            } });
        m_instance->stopServer();
        QCOMPARE(stopping, 1);
        m_instance->stopServer(); // no server: the hook runs all the same
        QCOMPARE(stopping, 2);

        const std::optional<ServerState> state = m_instance->startServer();
        QCOMPARE(started, QList<qint64> { state->port });

        m_instance->container().settings().setMdnsScan(false);
        waitForTask(server.restartServer());
        QCOMPARE(started.size(), 1);
        QCOMPARE(stopping, 3);
    }

private:
    static QCoro::Task<void> waitUntilServerReadyFor(quint16 port);
};

#include "protocol/server/ServerReadiness.h"

QCoro::Task<void> TestProtocolServer::waitUntilServerReadyFor(quint16 port)
{
    return waitUntilServerReady(kStranger, port);
}

QTEST_GUILESS_MAIN(TestProtocolServer)
#include "tst_protocol_server.moc"
