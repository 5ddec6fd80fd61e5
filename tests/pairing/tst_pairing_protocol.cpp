// Two and three instances in one process, each with its own folder, identity and server on
// 127.0.0.1: the requester's pairWithDevice against the approver's pair route. The approving
// user is played by a stand-in for the page that answers what the test tells it.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <QCoro/QCoroSignal>

#include "../protocol/ProtocolTestSupport.h"
#include "TestInstance.h"
#include "core/records/ApiRoute.h"
#include "core/records/JsonText.h"
#include "core/records/PairDto.h"
#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "i18n/LocaleSettings.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/pairing/PairingRequester.h"
#include "protocol/pairing/PairingToken.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/server/http/HttpServer.h"

// The user in front of the pairing request page: remembers what the page showed and, once told,
// answers as the page does (an approval stores the record first) and closes it.
class UserAtPage : public QObject
{
    Q_OBJECT

public:
    enum class Choice { approve, decline, leave };

    UserAtPage(PairingApprover &approver, PairedDevicesNotifier &paired)
        : m_approver(approver)
        , m_paired(paired)
    {
        approver.setQuestion({ .ask = [this](FavoriteDevice record) { return show(record); } });
    }
    ~UserAtPage() override { m_approver.setQuestion({}); }

    QList<FavoriteDevice> shown;
    int open = 0;

    void choose(Choice choice, std::function<FavoriteDevice(FavoriteDevice)> edit = {})
    {
        m_edit = std::move(edit);
        Q_EMIT chosen(int(choice));
    }

Q_SIGNALS:
    void chosen(int choice);

private:
    QCoro::Task<bool> show(FavoriteDevice record)
    {
        shown << record;
        ++open;
        const auto choice = Choice(co_await qCoro(this, &UserAtPage::chosen));
        if (choice == Choice::approve) {
            FavoriteDevice approved = record;
            if (m_edit)
                approved = m_edit(record);
            co_await m_paired.addOrReplacePairedDevice(approved);
            m_approver.answerPairRequest(true);
        } else if (choice == Choice::decline) {
            m_approver.answerPairRequest(false);
        }
        --open;
        co_return true;
    }

    PairingApprover &m_approver;
    PairedDevicesNotifier &m_paired;
    std::function<FavoriteDevice(FavoriteDevice)> m_edit;
};

namespace {

QString localhost()
{
    return QStringLiteral("127.0.0.1");
}

bool isToken(const QString &text)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    return hex32.match(text).hasMatch();
}

} // namespace

// A device on 127.0.0.1, over TLS with an identity of its own, that answers every pairing request
// at once with the answer the test prepared.
struct PreparedPeer
{
    StoredSecurityContext identity = createStoredSecurityContext(QStringLiteral("Peer"));
    HttpServer server;
    QByteArray answer;
    int asked = 0;

    PreparedPeer()
    {
        server.setTlsIdentityPem(toPrivateKeyPem(identity.privateKey).toLatin1(),
            toCertificatePem(identity.certificate).toLatin1());
        server.addRoute(
            "POST", apiRoutePath(ApiRoute::pair), [this](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                ++asked;
                co_await request.readBody();
                co_return HttpResponse { 200, "application/json", answer };
            });
        server.listen(QHostAddress(localhost()), 0);
    }

    // The device of that fingerprint as found at this peer's address.
    Device deviceClaiming(const QString &fingerprint) const
    {
        return registration(fingerprint).toDevice(localhost(), server.serverPort());
    }

    RegisterDto registration(const QString &fingerprint) const
    {
        return RegisterDto { .alias = QStringLiteral("Peer"),
            .deviceType = DeviceType::linux,
            .fingerprint = fingerprint,
            .port = server.serverPort(),
            .version = QStringLiteral("K10") };
    }
};

class TestPairingProtocol : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstance> m_alice;
    std::unique_ptr<TestInstance> m_bob;
    std::unique_ptr<TestInstance> m_carol;
    std::unique_ptr<UserAtPage> m_bobsUser;
    NetworkLogNotifier m_log { &processNetworkLog() };

    static Device deviceOf(TestInstance &instance)
    {
        const RegisterDto own = instance.container().peerClient().ownRegisterDto();
        return own.toDevice(localhost(), instance.port());
    }

    // What the instance's requests report while it lives, as "<what> <name>" ("sent Bob",
    // "paired Bob", "declined Bob", ...), the device named as the user knows it and followed by
    // the outcome's text or status when it has one.
    class OutcomeRecorder : public QObject, public QStringList
    {
    public:
        explicit OutcomeRecorder(PairingRequester &requester)
        {
            connect(&requester, &PairingRequester::pairingRequestSent, this,
                [this](
                    const FavoriteDevice &device) { append(QStringLiteral("sent ") + shownName(device)); });
            connect(&requester, &PairingRequester::pairingFinished, this,
                [this](const FavoriteDevice &device, const PairingOutcome &outcome) {
                    QString line = kindName(outcome.kind) + QLatin1Char(' ') + shownName(device);
                    if (!outcome.detail.isEmpty())
                        line += QLatin1Char(' ') + outcome.detail;
                    if (outcome.status >= 0)
                        line += QLatin1Char(' ') + QString::number(outcome.status);
                    append(line);
                });
        }

    private:
        static QString kindName(PairingOutcome::Kind kind)
        {
            using Kind = PairingOutcome::Kind;
            switch (kind) {
            case Kind::paired:
                return QStringLiteral("paired");
            case Kind::declined:
                return QStringLiteral("declined");
            case Kind::busy:
                return QStringLiteral("busy");
            case Kind::waitingForApproval:
                return QStringLiteral("waitingForApproval");
            case Kind::offline:
                return QStringLiteral("offline");
            case Kind::invalidResponse:
                return QStringLiteral("invalidResponse");
            case Kind::unexpectedStatus:
                return QStringLiteral("unexpectedStatus");
            case Kind::refused:
                return QStringLiteral("refused");
            case Kind::failed:
                return QStringLiteral("failed");
            }
            return {};
        }
    };

    static std::unique_ptr<OutcomeRecorder> watchOutcomes(TestInstance &instance)
    {
        return std::make_unique<OutcomeRecorder>(instance.container().pairingRequester());
    }

    // Starts a pairing of `from` with `to`; the task runs on while the test goes on.
    static QCoro::Task<void> pair(TestInstance &from, TestInstance &to)
    {
        return from.container().pairingRequester().pairWithDevice(deviceOf(to), false);
    }

    RawTlsConnection::ClientIdentity identityOf(TestInstance &instance)
    {
        const HttpClient::Identity identity = HttpClient::identityOf(instance.container().security().state());
        return { identity.privateKey, identity.certificate };
    }

    QByteArray pairBody(const QString &fingerprint, const QString &version = QStringLiteral("K10"),
        std::optional<qint64> port = 50123)
    {
        const PairDto dto { .info = RegisterDto { .alias = QStringLiteral("Claimant"),
                                .deviceType = DeviceType::linux,
                                .fingerprint = fingerprint,
                                .port = port,
                                .version = version },
            .pairId = newPairingToken() };
        return toJsonBytes(dto);
    }

    static QByteArray pairPath() { return apiRoutePath(ApiRoute::pair).toLatin1(); }

    PairedDevicesNotifier &paired(TestInstance &instance) { return instance.container().pairedDevices(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_alice
            = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Alice") });
        m_carol
            = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Carol") });
        for (TestInstance *instance : { m_alice.get(), m_carol.get() }) {
            instance->container().localeSettings().applyLocale(AppLocale::en);
            QVERIFY(instance->startServer());
        }
    }

    void cleanupTestCase()
    {
        for (TestInstance *instance : { m_alice.get(), m_carol.get() })
            instance->stopServer();
        m_carol.reset();
        m_alice.reset();
    }

    // Bob, the device that is asked, is new in every test, so that no test meets the rate limit
    // of the requests before it.
    void init()
    {
        m_bob = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Bob"),
            .machine = DeviceRawInfo { DeviceType::linux, QStringLiteral("Bob OS"), 2 } });
        m_bob->container().localeSettings().applyLocale(AppLocale::en);
        QVERIFY(m_bob->startServer());
        m_bobsUser = std::make_unique<UserAtPage>(m_bob->container().pairingApprover(), paired(*m_bob));
        for (TestInstance *instance : { m_alice.get(), m_carol.get() }) {
            for (const FavoriteDevice &record : paired(*instance).state())
                waitForTask(paired(*instance).removePairedDevice(record.fingerprint));
        }
    }

    void cleanup()
    {
        const bool pending = m_bob->container().pairingApprover().isRequestPending();
        m_bobsUser.reset();
        m_bob->stopServer();
        m_bob.reset();
        QVERIFY(!pending);
    }

    // An approval gives both sides a record of the other: each record's id is the token its
    // holder issued, its pairId the token the other side issued.
    void approveGivesBothSidesTheirTokens()
    {
        const auto outcomes = watchOutcomes(*m_alice);
        QCoro::Task<void> attempt = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);

        const FavoriteDevice asked = m_bobsUser->shown.first();
        QCOMPARE(asked.fingerprint, m_alice->fingerprint());
        QCOMPARE(asked.alias, QStringLiteral("Alice"));
        QCOMPARE(asked.ip, localhost());
        QCOMPARE(asked.port, m_alice->port());
        QVERIFY(isToken(asked.id));
        QVERIFY(asked.pairId && isToken(*asked.pairId));
        QVERIFY(asked.allowCapture);
        QVERIFY(!asked.hideDevice);
        QCOMPARE(
            m_bob->container().server().state()->pairFingerprint.value_or(QString()), m_alice->fingerprint());
        QCOMPARE(QStringList(*outcomes), QStringList { "sent Bob" });

        m_bobsUser->choose(UserAtPage::Choice::approve);
        waitForTask(std::move(attempt));

        const std::optional<FavoriteDevice> bobAtAlice
            = paired(*m_alice).findByFingerprint(m_bob->fingerprint());
        const std::optional<FavoriteDevice> aliceAtBob
            = paired(*m_bob).findByFingerprint(m_alice->fingerprint());
        QVERIFY(bobAtAlice && aliceAtBob);
        QCOMPARE(bobAtAlice->pairId.value_or(QString()), aliceAtBob->id);
        QCOMPARE(aliceAtBob->pairId.value_or(QString()), bobAtAlice->id);
        QVERIFY(bobAtAlice->id != aliceAtBob->id);
        QCOMPARE(bobAtAlice->alias, QStringLiteral("Bob"));
        QCOMPARE(bobAtAlice->port, m_bob->port());
        QCOMPARE(QStringList(*outcomes), (QStringList { "sent Bob", "paired Bob" }));
        QVERIFY(m_log.state().size() > 0);
        const QString approved = QStringLiteral("[TCP] Approved pairing with Alice, 127.0.0.1");
        QVERIFY(std::any_of(m_log.state().cbegin(), m_log.state().cend(),
            [&](const LogEntry &entry) { return entry.log == approved; }));
        QVERIFY(!m_bob->container().server().state()->pairFingerprint);
        QVERIFY(!m_bob->container().server().state()->pairResponseHandler);
    }

    // A decline, and a page left without an answer, answer 403: the requester stores nothing and
    // says it was declined.
    void declineAndLeavingStoreNothing_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("decline") << int(UserAtPage::Choice::decline);
        QTest::newRow("leave") << int(UserAtPage::Choice::leave);
    }

    void declineAndLeavingStoreNothing()
    {
        QFETCH(int, choice);
        const auto outcomes = watchOutcomes(*m_alice);
        QCoro::Task<void> attempt = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        m_bobsUser->choose(UserAtPage::Choice(choice));
        waitForTask(std::move(attempt));

        QVERIFY(paired(*m_alice).state().isEmpty());
        QVERIFY(paired(*m_bob).state().isEmpty());
        QCOMPARE(outcomes->last(), QStringLiteral("declined Bob"));
    }

    // While one request waits, the same requester hears 429 (and is told to wait) and anyone else
    // 409; the waiting request is not disturbed and still gets its answer.
    void secondRequestWhilePending()
    {
        const auto aliceOutcomes = watchOutcomes(*m_alice);
        const auto carolOutcomes = watchOutcomes(*m_carol);
        QCoro::Task<void> first = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);

        waitForTask(pair(*m_alice, *m_bob));
        QCOMPARE(aliceOutcomes->last(), QStringLiteral("waitingForApproval Bob"));
        waitForTask(pair(*m_carol, *m_bob));
        QCOMPARE(carolOutcomes->last(), QStringLiteral("busy Bob"));

        QCOMPARE(m_bobsUser->shown.size(), 1);
        QCOMPARE(m_bobsUser->open, 1);
        QCOMPARE(
            m_bob->container().server().state()->pairFingerprint.value_or(QString()), m_alice->fingerprint());
        m_bobsUser->choose(UserAtPage::Choice::approve);
        waitForTask(std::move(first));
        QCOMPARE(aliceOutcomes->last(), QStringLiteral("paired Bob"));
        QVERIFY(paired(*m_bob).findByFingerprint(m_alice->fingerprint()));
        QVERIFY(!paired(*m_bob).findByFingerprint(m_carol->fingerprint()));
    }

    // A restart of the server while the page is shown does not let a second request in beside it.
    void restartKeepsTheRequestPending()
    {
        const auto carolOutcomes = watchOutcomes(*m_carol);
        QCoro::Task<void> first = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        m_bob->stopServer();
        QVERIFY(m_bob->startServer());
        QVERIFY(!m_bob->container().server().state()->pairFingerprint);

        waitForTask(pair(*m_carol, *m_bob));
        QCOMPARE(carolOutcomes->last(), QStringLiteral("busy Bob"));
        QCOMPARE(m_bobsUser->shown.size(), 1);
        m_bobsUser->choose(UserAtPage::Choice::decline);
        waitForTask(std::move(first));
        QTRY_VERIFY(!m_bob->container().pairingApprover().isRequestPending());
        QVERIFY(paired(*m_bob).state().isEmpty());
    }

    // With pairing requests blocked only a device that is paired (with a pairId) may ask again.
    void blockUnpaired()
    {
        m_bob->container().settings().setBlockUnpaired(true);
        const auto outcomes = watchOutcomes(*m_alice);
        waitForTask(pair(*m_alice, *m_bob));
        QCOMPARE(outcomes->last(), QStringLiteral("refused Bob [404] Not available"));
        QVERIFY(m_bobsUser->shown.isEmpty());

        // A record without pairId is no pairing.
        FavoriteDevice alice { .id = newPairingToken(),
            .fingerprint = m_alice->fingerprint(),
            .ip = localhost(),
            .port = m_alice->port(),
            .alias = QStringLiteral("Alice") };
        waitForTask(paired(*m_bob).addOrReplacePairedDevice(alice));
        waitForTask(pair(*m_alice, *m_bob));
        QCOMPARE(outcomes->last(), QStringLiteral("refused Bob [404] Not available"));

        alice.pairId = newPairingToken();
        waitForTask(paired(*m_bob).addOrReplacePairedDevice(alice));
        QCoro::Task<void> attempt = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        m_bobsUser->choose(UserAtPage::Choice::approve);
        waitForTask(std::move(attempt));
        QCOMPARE(outcomes->last(), QStringLiteral("paired Bob"));
    }

    // Claiming a paired device's fingerprint without its certificate (another device's, or none)
    // reaches nobody and changes nothing, whether or not pairing requests are blocked.
    void forgedClaimNeverReachesThePage_data()
    {
        QTest::addColumn<bool>("withCertificate");
        QTest::addColumn<bool>("blockUnpaired");
        QTest::newRow("other certificate") << true << false;
        QTest::newRow("other certificate, blocked") << true << true;
        QTest::newRow("no certificate") << false << false;
        QTest::newRow("no certificate, blocked") << false << true;
    }

    void forgedClaimNeverReachesThePage()
    {
        QFETCH(bool, withCertificate);
        QFETCH(bool, blockUnpaired);
        m_bob->container().settings().setBlockUnpaired(blockUnpaired);
        const FavoriteDevice alice { .id = newPairingToken(),
            .fingerprint = m_alice->fingerprint(),
            .ip = QStringLiteral("127.0.0.1"),
            .port = m_alice->port(),
            .alias = QStringLiteral("Alice"),
            .deviceType = DeviceType::linux,
            .pairId = newPairingToken(),
            .editedAlias = QStringLiteral("My laptop") };
        waitForTask(paired(*m_bob).addOrReplacePairedDevice(alice));

        RawTlsConnection carol(quint16(m_bob->port()), QHostAddress(QStringLiteral("127.0.0.9")),
            withCertificate ? std::optional(identityOf(*m_carol)) : std::nullopt);
        QVERIFY(carol.isEncrypted());
        const std::optional<RawAnswer> answer
            = carol.request("POST", pairPath(), pairBody(m_alice->fingerprint()));
        QVERIFY(answer);
        QCOMPARE(answer->status, 404);
        QCOMPARE(answer->body, QByteArray(R"({"message":"Not available"})"));
        QVERIFY(m_bobsUser->shown.isEmpty());
        QCOMPARE(paired(*m_bob).state(), QList<FavoriteDevice> { alice });
        QVERIFY(!m_bob->container().server().state()->pairFingerprint);
    }

    // The route's checks of the body: a version must begin with "K"; an absent or impossible port
    // stands for the port of this server.
    void requestChecks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::optional<qint64>>("port");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("storedPort");
        QTest::newRow("other letter") << "X10" << std::optional<qint64>(50123) << 405 << qint64(0);
        QTest::newRow("lower case") << "k10" << std::optional<qint64>(50123) << 405 << qint64(0);
        QTest::newRow("empty version") << "" << std::optional<qint64>(50123) << 405 << qint64(0);
        QTest::newRow("any K version") << "K99" << std::optional<qint64>(50123) << 200 << qint64(50123);
        QTest::newRow("no port") << "K10" << std::optional<qint64>() << 200 << qint64(-1);
        QTest::newRow("port out of range") << "K10" << std::optional<qint64>(70000) << 200 << qint64(-1);
    }

    void requestChecks()
    {
        QFETCH(QString, version);
        QFETCH(std::optional<qint64>, port);
        QFETCH(int, status);
        QFETCH(qint64, storedPort);
        RawTlsConnection alice(quint16(m_bob->port()), QHostAddress(localhost()), identityOf(*m_alice));
        alice.send(QByteArray("POST ") + pairPath()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + "application/json\r\nContent-Length: ");
        const QByteArray body = pairBody(m_alice->fingerprint(), version, port);
        alice.send(QByteArray::number(body.size()) + "\r\n\r\n" + body);
        if (status != 200) {
            const std::optional<RawAnswer> answer = alice.readAnswer();
            QVERIFY(answer);
            QCOMPARE(answer->status, status);
            QVERIFY(m_bobsUser->shown.isEmpty());
            return;
        }
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        QCOMPARE(m_bobsUser->shown.first().port, storedPort < 0 ? m_bob->port() : storedPort);
        m_bobsUser->choose(UserAtPage::Choice::approve);
        const std::optional<RawAnswer> answer = alice.readAnswer();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        const PairDto reply = fromJsonBytes<PairDto>(answer->body);
        QCOMPARE(reply.info.fingerprint, m_bob->fingerprint());
        QCOMPARE(reply.info.alias, QStringLiteral("Bob"));
        QCOMPARE(reply.info.port.value_or(0), m_bob->port());
        QCOMPARE(reply.pairId, paired(*m_bob).findByFingerprint(m_alice->fingerprint())->id);
    }

    // A peer that writes its fingerprint in capitals is still the device on record: its pairing
    // request finds that record (the user sees their name for it) and replaces it, and the
    // record follows the device under either spelling.
    void upperCaseFingerprintIsTheDeviceOnRecord()
    {
        waitForTask(paired(*m_bob).addOrReplacePairedDevice(FavoriteDevice { .id = newPairingToken(),
            .fingerprint = m_alice->fingerprint(),
            .ip = localhost(),
            .port = m_alice->port(),
            .alias = QStringLiteral("Alice"),
            .deviceType = DeviceType::linux,
            .pairId = newPairingToken(),
            .editedAlias = QStringLiteral("Ally") }));
        const QString upper = m_alice->fingerprint().toUpper();
        QVERIFY(upper != m_alice->fingerprint());

        RawTlsConnection alice(quint16(m_bob->port()), QHostAddress(localhost()), identityOf(*m_alice));
        const QByteArray body = pairBody(upper);
        alice.send(QByteArray("POST ") + pairPath()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        QCOMPARE(m_bobsUser->shown.first().editedAlias.value_or(QString()), QStringLiteral("Ally"));
        m_bobsUser->choose(UserAtPage::Choice::approve);
        const std::optional<RawAnswer> answer = alice.readAnswer();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(paired(*m_bob).state().size(), 1);
        QCOMPARE(paired(*m_bob).state().first().editedAlias.value_or(QString()), QStringLiteral("Ally"));

        QVERIFY(paired(*m_bob).findByFingerprint(m_alice->fingerprint()));
        waitForTask(paired(*m_bob).updatePairedEndpoint(
            m_alice->fingerprint(), QStringLiteral("Alice"), QStringLiteral("127.0.0.7"), 4000));
        QCOMPARE(paired(*m_bob).state().size(), 1);
        QCOMPARE(paired(*m_bob).state().first().ip, QStringLiteral("127.0.0.7"));
        waitForTask(paired(*m_bob).removePairedDevice(m_alice->fingerprint()));
        QVERIFY(paired(*m_bob).state().isEmpty());
    }

    // The requester stores a pairing only with the device it asked: an answer that names another
    // fingerprint, a server presenting another certificate than the one asked for (an impostor at
    // the device's address, answering in its name), or a 200 whose body is no pairing answer leave
    // no record.
    void pairingAnswerIsChecked_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("stored");
        QTest::newRow("genuine") << "genuine" << true;
        QTest::newRow("answer names another device") << "other fingerprint" << false;
        QTest::newRow("another certificate") << "impostor" << false;
        QTest::newRow("body not JSON") << "not json" << false;
        QTest::newRow("body a JSON list") << "list" << false;
        QTest::newRow("answer without info") << "no info" << false;
        QTest::newRow("empty pair id") << "no pair id" << false;
    }

    void pairingAnswerIsChecked()
    {
        QFETCH(QString, reply);
        QFETCH(bool, stored);
        PreparedPeer peer;
        QVERIFY(peer.server.isListening());
        const QString token = newPairingToken();
        // The impostor presents its own certificate where Bob is expected, and answers as Bob.
        const QString asked = reply == "impostor" ? m_bob->fingerprint() : peer.identity.certificateHash;
        const QString named = reply == "other fingerprint" ? m_bob->fingerprint() : asked;
        const PairDto answer { .info = peer.registration(named),
            .pairId = reply == "no pair id" ? QString() : token };
        peer.answer = reply == "not json" ? QByteArray(R"({"info": {"alias": )")
            : reply == "list"             ? QByteArray("[]")
            : reply == "no info"          ? QByteArray(R"({"pairId": ")") + token.toLatin1() + "\"}"
                                          : toJsonBytes(answer);

        waitForTask(
            m_alice->container().pairingRequester().pairWithDevice(peer.deviceClaiming(asked), false));
        if (reply != "impostor")
            QCOMPARE(peer.asked, 1);
        if (!stored) {
            QCOMPARE(paired(*m_alice).state(), QList<FavoriteDevice>());
            return;
        }
        QCOMPARE(paired(*m_alice).state().size(), 1);
        const FavoriteDevice record = paired(*m_alice).state().first();
        QCOMPARE(record.fingerprint, peer.identity.certificateHash);
        QCOMPARE(record.pairId, std::optional<QString>(token));
    }

    // A pairing with a paired device gives both records new tokens, keeps the user's name and
    // options on both sides and forgets the chosen display.
    void repairKeepsUserChoices()
    {
        const auto keep = [](TestInstance &peer, const QString &name) {
            return FavoriteDevice { .id = QStringLiteral("old-id"),
                .fingerprint = peer.fingerprint(),
                .ip = localhost(),
                .port = peer.port(),
                .alias = peer.deviceName(),
                .deviceType = DeviceType::linux,
                .pairId = QStringLiteral("old-pair-id"),
                .allowCapture = false,
                .hideDevice = true,
                .monitor = 1,
                .editedAlias = name };
        };
        waitForTask(paired(*m_alice).addOrReplacePairedDevice(keep(*m_bob, QStringLiteral("Bobby"))));
        waitForTask(paired(*m_bob).addOrReplacePairedDevice(keep(*m_alice, QStringLiteral("Ally"))));
        const auto outcomes = watchOutcomes(*m_alice);

        QCoro::Task<void> attempt = pair(*m_alice, *m_bob);
        QTRY_COMPARE(m_bobsUser->shown.size(), 1);
        QCOMPARE(m_bobsUser->shown.first().editedAlias.value_or(QString()), QStringLiteral("Ally"));
        m_bobsUser->choose(UserAtPage::Choice::approve);
        waitForTask(std::move(attempt));
        QCOMPARE(outcomes->first(), QStringLiteral("sent Bobby"));
        QCOMPARE(outcomes->last(), QStringLiteral("paired Bobby"));

        for (const auto &[holder, peer, name] : { std::tuple(m_alice.get(), m_bob.get(), "Bobby"),
                 std::tuple(m_bob.get(), m_alice.get(), "Ally") }) {
            QCOMPARE(paired(*holder).state().size(), 1);
            const FavoriteDevice record = paired(*holder).state().first();
            QCOMPARE(record.fingerprint, peer->fingerprint());
            QCOMPARE(record.editedAlias.value_or(QString()), QString::fromLatin1(name));
            QVERIFY(!record.allowCapture);
            QVERIFY(record.hideDevice);
            QVERIFY(!record.monitor);
            QVERIFY(isToken(record.id));
            QVERIFY(record.pairId && isToken(*record.pairId));
        }
    }

    // The peer is gone: the request cannot connect, the device is asked again (and is gone), and
    // the user hears that it is offline.
    void unreachableDeviceIsOffline()
    {
        const auto outcomes = watchOutcomes(*m_alice);
        Device gone = deviceOf(*m_carol);
        m_carol->stopServer();
        waitForTask(m_alice->container().pairingRequester().pairWithDevice(gone, false));
        QVERIFY(m_carol->startServer());
        QCOMPARE(outcomes->last(), QStringLiteral("offline Carol"));
        QVERIFY(paired(*m_alice).state().isEmpty());
    }

    // Tokens are 32 hexadecimal digits of random UUIDs and are compared whole.
    void tokens()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString token = newPairingToken();
            QVERIFY(isToken(token));
            QCOMPARE(token.at(12), QLatin1Char('4'));
            seen.insert(token);
        }
        QCOMPARE(seen.size(), 200);
        const QString token = newPairingToken();
        QVERIFY(pairingTokensEqual(token, token));
        QVERIFY(!pairingTokensEqual(token.left(31), token));
        QVERIFY(
            !pairingTokensEqual(QString(token).replace(31, 1, token.at(31) == u'0' ? u'1' : u'0'), token));
        QVERIFY(!pairingTokensEqual(QString(), QString()));
    }
};

QTEST_GUILESS_MAIN(TestPairingProtocol)
#include "tst_pairing_protocol.moc"
