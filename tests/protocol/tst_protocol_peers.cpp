// Two instances in one process, each with its own folder, identity and server on 127.0.0.1,
// talking through their clients, which expect the certificate of the device they ask for.

#include <QTcpServer>
#include <QtTest>

#include "ProtocolTestSupport.h"
#include "TestInstance.h"
#include "core/records/JsonText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/server/http/HttpServer.h"

// A server with an identity of its own whose info and hello answers claim another fingerprint.
struct Impostor
{
    StoredSecurityContext identity = createStoredSecurityContext(QStringLiteral("Impostor"));
    HttpServer server;

    explicit Impostor(const QString &claimedFingerprint)
    {
        server.setTlsIdentityPem(toPrivateKeyPem(identity.privateKey).toLatin1(),
            toCertificatePem(identity.certificate).toLatin1());
        const QByteArray claim = toJsonBytes(RegisterDto { .alias = QStringLiteral("Bob"),
            .fingerprint = claimedFingerprint,
            .version = QStringLiteral("K10") });
        const auto answer = [claim](HttpRequest &) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse { 200, "application/json", claim };
        };
        server.addRoute("GET", QStringLiteral("/zunaro/remote/info"), answer);
        server.addRoute("POST", QStringLiteral("/zunaro/remote/hello"), answer);
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
};

class TestProtocolPeers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstance> m_alice;
    std::unique_ptr<TestInstance> m_bob;
    NetworkLogNotifier m_log { &processNetworkLog() };

    QStringList networkLogLines() const
    {
        QStringList lines;
        for (const LogEntry &entry : m_log.state())
            lines << entry.log;
        return lines;
    }

    PeerClient &alice() { return m_alice->container().peerClient(); }
    PeerClient &bob() { return m_bob->container().peerClient(); }
    qint64 alicePort() const { return m_alice->port(); }
    qint64 bobPort() const { return m_bob->port(); }
    static QString localhost() { return QStringLiteral("127.0.0.1"); }
    NearbyDevicesNotifier &alicesNearby() { return m_alice->container().nearbyDevices(); }
    NearbyDevicesNotifier &bobsNearby() { return m_bob->container().nearbyDevices(); }
    PairedDevicesNotifier &bobsPaired() { return m_bob->container().pairedDevices(); }

    static FavoriteDevice pairedRecord(const QString &fingerprint, const QString &alias)
    {
        return FavoriteDevice { .id = QStringLiteral("token-") + alias,
            .fingerprint = fingerprint,
            .ip = QStringLiteral("10.0.0.9"),
            .port = 1,
            .alias = alias,
            .deviceType = DeviceType::linux,
            .pairId = QStringLiteral("their-token") };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_alice
            = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Alice") });
        m_bob = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Bob"),
            .machine = DeviceRawInfo { DeviceType::linux, QStringLiteral("Bob OS"), 2 } });
        QVERIFY(m_alice->fingerprint() != m_bob->fingerprint());
        QVERIFY(m_alice->startServer());
        QVERIFY(m_bob->startServer());
        // Both containers write to one network log in this process.
        m_log.clear();
    }

    void cleanupTestCase()
    {
        m_alice->stopServer();
        m_bob->stopServer();
        m_bob.reset();
        m_alice.reset();
    }

    void init() { m_log.clear(); }

    void infoExchange()
    {
        const std::optional<Device> seenByAlice
            = waitForTask(alice().requestInfo(false, localhost(), bobPort()));
        QVERIFY(seenByAlice);
        QCOMPARE(*seenByAlice,
            (Device { .ip = localhost(),
                .port = bobPort(),
                .fingerprint = m_bob->fingerprint(),
                .alias = QStringLiteral("Bob"),
                .deviceModel = QStringLiteral("Bob OS"),
                .deviceType = DeviceType::linux,
                .monitorCount = 2 }));
        const std::optional<Device> seenByBob
            = waitForTask(bob().requestInfo(false, localhost(), alicePort(), m_alice->fingerprint()));
        QVERIFY(seenByBob);
        QCOMPARE(seenByBob->alias, QStringLiteral("Alice"));
        QVERIFY(networkLogLines().isEmpty());
    }

    void expectedFingerprintIgnoresLetterCase()
    {
        QVERIFY(
            waitForTask(alice().requestInfo(false, localhost(), bobPort(), m_bob->fingerprint().toUpper())));
    }

    // Another instance than the expected one: the handshake is refused and nothing is logged for
    // an info request. Alice's request that expects Bob at the same address, sent beside it, is
    // not disturbed by it.
    void infoFromAnotherInstanceThanExpected()
    {
        const QString someoneElse = QString(40, QLatin1Char('e'));
        QCoro::Task<std::optional<Device>> wrong
            = alice().requestInfo(false, localhost(), bobPort(), someoneElse);
        QCoro::Task<std::optional<Device>> right
            = alice().requestInfo(false, localhost(), bobPort(), m_bob->fingerprint());
        QVERIFY(!waitForTask(std::move(wrong)));
        QVERIFY(waitForTask(std::move(right)));
        QVERIFY(networkLogLines().isEmpty());
    }

    // The certificate is the expected one, and the body's claim is what gives the peer away.
    void infoThatClaimsAnotherFingerprint()
    {
        Impostor impostor(m_bob->fingerprint());
        QVERIFY(!waitForTask(alice().requestInfo(
            false, localhost(), impostor.server.serverPort(), impostor.identity.certificateHash)));
        QCOMPARE(networkLogLines(),
            QStringList { QStringLiteral("[TCP] Device fingerprint mismatch from 127.0.0.1: "
                                         "expected %1, got %2")
                              .arg(impostor.identity.certificateHash, m_bob->fingerprint()) });
    }

    // A server that describes itself with Bob's fingerprint but cannot show Bob's certificate.
    void peerWhoseBodyContradictsItsCertificate()
    {
        Impostor impostor(m_bob->fingerprint());
        QVERIFY(!waitForTask(alice().requestInfo(false, localhost(), impostor.server.serverPort())));
        const QString mismatch
            = QStringLiteral("[TCP] Certificate fingerprint mismatch from 127.0.0.1: expected DTO "
                             "%1, observed TLS %2")
                  .arg(m_bob->fingerprint(), impostor.identity.certificateHash);
        QCOMPARE(networkLogLines(), QStringList { mismatch });
        QVERIFY(!waitForTask(alice().sendHello(std::nullopt, localhost(), impostor.server.serverPort())));
        QCOMPARE(networkLogLines().last(), mismatch);
    }

    void infoFromItselfIsNothing()
    {
        QVERIFY(!waitForTask(alice().requestInfo(false, localhost(), alicePort())));
    }

    // The announcing caller is answered at once and looked at afterwards, on the answering
    // server's own port: here both run on 127.0.0.1, so Bob's probe reaches Bob himself.
    void announceIsSeenByThePeer()
    {
        LogRecorder serverLog("Server", true);
        QVERIFY(waitForTask(alice().requestInfo(true, localhost(), bobPort())));
        QCOMPARE(networkLogLines(), QStringList { QStringLiteral("[TCP] Received /INFO from 127.0.0.1") });
        const auto infoAnswers
            = [&] { return serverLog.lines().filter(QStringLiteral("/zunaro/remote/info")); };
        QVERIFY(spinUntil([&] { return infoAnswers().size() >= 2; }));
        QVERIFY2(infoAnswers()[0].endsWith(QStringLiteral("-> 200")), qPrintable(infoAnswers()[0]));
        QVERIFY2(infoAnswers()[1].endsWith(QStringLiteral("-> 412")), qPrintable(infoAnswers()[1]));
        QVERIFY(!bobsNearby().deviceByFingerprint(m_bob->fingerprint()));
    }

    void helloExchange()
    {
        const std::optional<Device> seenByAlice
            = waitForTask(alice().sendHello(m_bob->fingerprint(), localhost(), bobPort()));
        QVERIFY(seenByAlice);
        QCOMPARE(seenByAlice->fingerprint, m_bob->fingerprint());
        QCOMPARE(seenByAlice->port, bobPort());
        QCOMPARE(networkLogLines(),
            (QStringList { QStringLiteral("[TCP] Sending /HELLO to 127.0.0.1"),
                QStringLiteral("[TCP] Received /HELLO from Alice, 127.0.0.1"),
                QStringLiteral("[TCP] Discovered Alice, 127.0.0.1") }));

        const std::optional<Device> seenByBob
            = waitForTask(bob().sendHello(std::nullopt, localhost(), alicePort()));
        QVERIFY(seenByBob);
        QCOMPARE(seenByBob->alias, QStringLiteral("Alice"));

        // A hello registers both sides: each lists the other.
        const std::optional<Device> aliceAtBob = bobsNearby().deviceByFingerprint(m_alice->fingerprint());
        QVERIFY(aliceAtBob);
        QCOMPARE(*aliceAtBob,
            (Device { .ip = localhost(),
                .port = alicePort(),
                .fingerprint = m_alice->fingerprint(),
                .alias = QStringLiteral("Alice"),
                .deviceModel = QStringLiteral("Test OS"),
                .deviceType = DeviceType::linux,
                .monitorCount = 1 }));
        QCOMPARE(alicesNearby().deviceByFingerprint(m_bob->fingerprint())->alias, QStringLiteral("Bob"));
    }

    // Bob has Alice paired at an old address; her hello moves the record before it is answered.
    void helloMovesThePairedRecordOfTheCaller()
    {
        waitForTask(bobsPaired().addOrReplacePairedDevice(
            pairedRecord(m_alice->fingerprint(), QStringLiteral("Old"))));
        QVERIFY(waitForTask(alice().sendHello(m_bob->fingerprint(), localhost(), bobPort())));
        const std::optional<FavoriteDevice> record = bobsPaired().findByFingerprint(m_alice->fingerprint());
        QCOMPARE(record->ip, localhost());
        QCOMPARE(record->port, alicePort());
        QCOMPARE(record->alias, QStringLiteral("Alice"));
        QCOMPARE(readPairedDevices(m_bob->preferences()), bobsPaired().state());
    }

    // Someone who claims Carol's fingerprint without her certificate, or with a certificate of
    // its own, moves nothing and is not listed, though it is answered.
    void helloThatClaimsAnotherDevicesFingerprint_data()
    {
        QTest::addColumn<bool>("withCertificate");
        QTest::newRow("no certificate") << false;
        QTest::newRow("Alice's certificate") << true;
    }

    void helloThatClaimsAnotherDevicesFingerprint()
    {
        QFETCH(bool, withCertificate);
        const QString carol = QString(40, QLatin1Char('c'));
        const FavoriteDevice carolsRecord = pairedRecord(carol, QStringLiteral("Carol"));
        waitForTask(bobsPaired().addOrReplacePairedDevice(carolsRecord));

        std::optional<RawTlsConnection::ClientIdentity> identity;
        if (withCertificate) {
            const HttpClient::Identity own = HttpClient::identityOf(m_alice->container().security().state());
            identity = RawTlsConnection::ClientIdentity { own.privateKey, own.certificate };
        }
        RawTlsConnection connection(quint16(bobPort()), QHostAddress(QStringLiteral("127.0.0.2")), identity);
        const QByteArray body = toJsonBytes(RegisterDto { .alias = QStringLiteral("Mallory"),
            .fingerprint = carol,
            .port = 4444,
            .version = QStringLiteral("K10") });
        const std::optional<RawAnswer> answer = connection.request("POST", "/zunaro/remote/hello", body);
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(fromJsonBytes<RegisterDto>(answer->body).fingerprint, m_bob->fingerprint());
        QCOMPARE(bobsPaired().findByFingerprint(carol), std::optional(carolsRecord));
        QVERIFY(!bobsNearby().deviceByFingerprint(carol));
        QVERIFY(!bobsNearby().knowsIp(QStringLiteral("127.0.0.2")));
        QCOMPARE(networkLogLines().last(),
            QStringLiteral("[TCP] Unverified /HELLO from Mallory, 127.0.0.2: no "
                           "certificate for its fingerprint"));
    }

    // With unpaired devices blocked, a pairing request gets past the check only from a paired
    // device that proves who it is.
    void blockUnpairedTrustsOnlyTheCertificate()
    {
        m_bob->container().settings().setBlockUnpaired(true);
        waitForTask(bobsPaired().addOrReplacePairedDevice(
            pairedRecord(m_alice->fingerprint(), QStringLiteral("Alice"))));
        const QByteArray request = R"({"info":)"
            + toJsonBytes(RegisterDto { .alias = QStringLiteral("Alice"),
                .fingerprint = m_alice->fingerprint(),
                .version = QStringLiteral("K10") })
            + R"(,"pairId":"p1"})";

        RawTlsConnection anonymous(quint16(bobPort()), QHostAddress(QStringLiteral("127.0.0.7")));
        QCOMPARE(anonymous.request("POST", "/zunaro/remote/pair", request)->status, 404);

        const HttpClient::Identity own = HttpClient::identityOf(m_alice->container().security().state());
        RawTlsConnection proven(quint16(bobPort()), QHostAddress(QStringLiteral("127.0.0.7")),
            RawTlsConnection::ClientIdentity { own.privateKey, own.certificate });
        // Past the check the request waits for Bob's user; no screens are there, so it is
        // declined here in their place.
        proven.send(QByteArray("POST /zunaro/remote/pair HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(request.size())
            + "\r\n\r\n" + request);
        PairingApprover &approver = m_bob->container().pairingApprover();
        QTRY_VERIFY(approver.isRequestPending());
        approver.answerPairRequest(false);
        const std::optional<RawAnswer> answer = proven.readAnswer();
        QVERIFY(answer);
        QCOMPARE(answer->status, 403);
        m_bob->container().settings().setBlockUnpaired(false);
    }

    // A hello that expects another certificate never reaches the endpoint; the failure is logged
    // with its reason.
    void helloToTheWrongDevice()
    {
        QVERIFY(
            !waitForTask(alice().sendHello(m_alice->fingerprint(), QStringLiteral("localhost"), bobPort())));
        QCOMPARE(networkLogLines(),
            (QStringList { QStringLiteral("[TCP] Sending /HELLO to localhost"),
                QStringLiteral("[TCP] Failed /HELLO to localhost: The certificate of localhost:%1 is not "
                               "the one expected there")
                    .arg(bobPort()) }));
    }

    void helloToItself()
    {
        QVERIFY(!waitForTask(alice().sendHello(std::nullopt, localhost(), alicePort())));
        QCOMPARE(networkLogLines().last(),
            QStringLiteral("[TCP] Failed /HELLO to 127.0.0.1: [412] Self-discovered"));
    }

    // A caller that claims a fingerprint without presenting its certificate still learns who
    // answers, but is not taken for that device.
    void helloWithoutTheClaimedCertificate()
    {
        RawTlsConnection connection(quint16(bobPort()), QHostAddress(QStringLiteral("127.0.0.2")));
        const QByteArray body = toJsonBytes(RegisterDto { .alias = QStringLiteral("Mallory"),
            .fingerprint = m_alice->fingerprint(),
            .port = alicePort(),
            .version = QStringLiteral("K10") });
        const std::optional<RawAnswer> answer = connection.request("POST", "/zunaro/remote/hello", body);
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(fromJsonBytes<RegisterDto>(answer->body).fingerprint, m_bob->fingerprint());
        QCOMPARE(networkLogLines(),
            (QStringList { QStringLiteral("[TCP] Received /HELLO from Mallory, 127.0.0.2"),
                QStringLiteral("[TCP] Unverified /HELLO from Mallory, 127.0.0.2: no certificate for its "
                               "fingerprint") }));
    }

    void selfCheck()
    {
        QVERIFY(waitForTask(alice().selfCheckServer(alicePort())));
        QVERIFY(!waitForTask(alice().selfCheckServer(bobPort())));
        QTcpServer placeholder;
        QVERIFY(placeholder.listen(QHostAddress(localhost()), 0));
        const quint16 closedPort = placeholder.serverPort();
        placeholder.close();
        QVERIFY(!waitForTask(alice().selfCheckServer(closedPort)));
    }

    void ownRegisterDtoFollowsTheServer()
    {
        RegisterDto own = alice().ownRegisterDto();
        QCOMPARE(own,
            (RegisterDto { .alias = QStringLiteral("Alice"),
                .deviceModel = QStringLiteral("Test OS"),
                .deviceType = DeviceType::linux,
                .fingerprint = m_alice->fingerprint(),
                .port = alicePort(),
                .version = QStringLiteral("K10"),
                .monitorCount = 1 }));

        m_alice->stopServer();
        m_alice->container().settings().setAlias(QStringLiteral("Alice Offline"));
        m_alice->container().settings().setPort(50123);
        own = alice().ownRegisterDto();
        QCOMPARE(own.alias, QStringLiteral("Alice Offline"));
        QCOMPARE(own.port, 50123);
        QVERIFY(m_alice->startServer());
    }
};

QTEST_GUILESS_MAIN(TestProtocolPeers)
#include "tst_protocol_peers.moc"
