#include <QtTest>

#include "DevicesTestSupport.h"
#include "IsolatedNamespace.h"
#include "TcpRelay.h"
#include "TestInstance.h"
#include "discovery/DeviceChecks.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

// The checks against a real instance: Bob's server runs on port 50000 of this namespace, where
// the test's interface carries 10.77.30.1; Alice asks with nearby devices of her own, on a clock
// the test moves.
namespace {

const QString kBobIp = QStringLiteral("10.77.30.1");
constexpr qint64 kBobPort = 50000;
// Forwarded to Bob's server, which describes itself with its own port.
constexpr qint64 kForwardedPort = 49283;
const QString kSendingHello = QStringLiteral("Sending /HELLO to 10.77.30.1");

} // namespace

class TestDeviceChecks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstance> m_bob;
    std::unique_ptr<TestInstance> m_alice;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<NearbyDevicesNotifier> m_nearby;
    std::unique_ptr<NearbyPresence> m_presence;
    std::unique_ptr<DeviceChecks> m_checks;
    std::unique_ptr<LogRecorder> m_log;

    qsizetype hellosSent() const { return m_log->count("NearbyDevices", kSendingHello); }
    QStringList networkLines() const { return m_log->lines("Network"); }

    PairedDevicesNotifier &alicePaired() { return m_alice->container().pairedDevices(); }

    // Alice paired with Bob earlier, when Bob was elsewhere.
    void pairAliceWithBob()
    {
        waitForTask(alicePaired().addOrReplacePairedDevice(FavoriteDevice {
            .id = QStringLiteral("alice-token"),
            .fingerprint = m_bob->fingerprint(),
            .ip = QStringLiteral("10.77.30.99"),
            .port = 1234,
            .alias = QStringLiteral("Bob before"),
            .deviceType = DeviceType::linux,
            .pairId = QStringLiteral("bob-token"),
            .editedAlias = QStringLiteral("My Bob"),
        }));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_ISOLATED_NAMESPACE();
        QVERIFY(netinfra::ip("link add orvchk0 type veth peer name orvchk1"));
        QVERIFY(netinfra::ip("addr add 10.77.30.1/24 dev orvchk0"));
        QVERIFY(netinfra::ip("link set orvchk0 up"));
        QVERIFY(netinfra::ip("link set orvchk1 up"));
    }

    void init()
    {
        m_bob = std::make_unique<TestInstance>(TestInstance::Options { .deviceName = QStringLiteral("Bob") });
        QVERIFY(m_bob->startServer(kBobPort));
        m_alice
            = std::make_unique<TestInstance>(TestInstance::Options { .deviceName = QStringLiteral("Alice") });
        m_clock = std::make_unique<ManualClock>();
        m_nearby = std::make_unique<NearbyDevicesNotifier>();
        m_presence = std::make_unique<NearbyPresence>(*m_nearby, DiscoveryClock(m_clock->function()));
        m_checks
            = std::make_unique<DeviceChecks>(m_alice->container().peerClient(), alicePaired(), *m_presence);
        m_log = std::make_unique<LogRecorder>(QStringList { "NearbyDevices", "Network" });
    }

    void cleanup()
    {
        m_log.reset();
        m_checks.reset();
        m_presence.reset();
        m_nearby.reset();
        m_alice.reset();
        if (m_bob)
            m_bob->stopServer();
        m_bob.reset();
    }

    void helloRegistersBobAndFollowsHimInThePairedRecord()
    {
        pairAliceWithBob();
        const std::optional<Device> bob = waitForTask(m_checks->helloDevice(kBobIp, kBobPort));
        QVERIFY(bob);
        QCOMPARE(bob->fingerprint, m_bob->fingerprint());
        QCOMPARE(bob->alias, "Bob");
        QCOMPARE(m_nearby->deviceAt(kBobIp), bob);
        QCOMPARE(networkLines().count("[TCP] Discovered Bob, 10.77.30.1"), 1);

        const FavoriteDevice record = *alicePaired().findByFingerprint(m_bob->fingerprint());
        QCOMPARE(record.ip, kBobIp);
        QCOMPARE(record.port, kBobPort);
        QCOMPARE(record.alias, "Bob");
        QCOMPARE(record.editedAlias, "My Bob");
        QCOMPARE(record.pairId, "bob-token");
    }

    // Reached on 49283, Bob describes himself with 50000: the nearby device keeps what he says,
    // the paired record what worked.
    void failedPairedRecordWriteDoesNotFailTheHello()
    {
        pairAliceWithBob();
        const QString folder = m_alice->applicationSupportFolder();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const std::optional<Device> bob = waitForTask(m_checks->helloDevice(kBobIp, kBobPort));
        QVERIFY(bob);
        QVERIFY(m_nearby->knowsIp(kBobIp));
        QCOMPARE(alicePaired().findByFingerprint(m_bob->fingerprint())->ip, "10.77.30.99");
        QCOMPARE(m_log->lines("NearbyDevices").filter("Failed to update the paired device Bob").size(), 1);
    }

    void announcedPortAndContactedPort_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("registers");
        QTest::newRow("hello") << "hello" << true;
        QTest::newRow("query") << "query" << false;
        QTest::newRow("probe-back") << "probeBack" << true;
    }
    void announcedPortAndContactedPort()
    {
        QFETCH(QString, operation);
        QFETCH(bool, registers);
        TcpRelay relay(kForwardedPort, kBobPort);
        QVERIFY(relay.isListening());
        pairAliceWithBob();

        std::optional<Device> answer;
        if (operation == "hello")
            answer = waitForTask(m_checks->helloDevice(kBobIp, kForwardedPort));
        else if (operation == "query")
            answer = waitForTask(m_checks->queryDevice(kBobIp, kForwardedPort));
        else
            waitForTask(m_checks->probeBack(kBobIp, kForwardedPort));
        QVERIFY(relay.connections() > 0);

        if (answer)
            QCOMPARE(answer->port, kBobPort);
        QCOMPARE(m_nearby->knowsIp(kBobIp), registers);
        if (registers)
            QCOMPARE(m_nearby->deviceAt(kBobIp)->port, kBobPort);
        const FavoriteDevice record = *alicePaired().findByFingerprint(m_bob->fingerprint());
        QCOMPARE(record.ip, kBobIp);
        QCOMPARE(record.port, kForwardedPort);
    }

    void concurrentHellosJoinTheRunningOne()
    {
        QCoro::Task<std::optional<Device>> first = m_checks->helloDevice(kBobIp, kBobPort);
        QCoro::Task<std::optional<Device>> second = m_checks->helloDevice(kBobIp, kBobPort);
        const std::optional<Device> firstResult = waitForTask(std::move(first));
        const std::optional<Device> secondResult = waitForTask(std::move(second));
        QVERIFY(firstResult);
        QCOMPARE(secondResult, firstResult);
        QCOMPARE(hellosSent(), 1);
    }

    // Measured from the start of the last hello: the hello itself takes 3 s on the test's clock.
    void helloReuseLastsFiveSecondsFromTheStart_data()
    {
        QTest::addColumn<int>("sinceStartMs");
        QTest::addColumn<int>("hellos");
        QTest::newRow("4.999 s") << 4999 << 1;
        QTest::newRow("5 s") << 5000 << 2;
    }
    void helloReuseLastsFiveSecondsFromTheStart()
    {
        QFETCH(int, sinceStartMs);
        QFETCH(int, hellos);
        const DiscoveryTime start = m_clock->now;
        m_log->onLine = [&](const LogRecorder::Line &line) {
            if (line.text == kSendingHello)
                m_clock->advanceSeconds(3);
        };
        QVERIFY(waitForTask(m_checks->helloDevice(kBobIp, kBobPort)));
        QVERIFY(m_clock->now == start + std::chrono::seconds(3));
        m_log->onLine = nullptr;

        m_clock->now = start + std::chrono::milliseconds(sinceStartMs);
        const std::optional<Device> again = waitForTask(m_checks->helloDevice(kBobIp, kBobPort));
        QCOMPARE(again, m_nearby->deviceAt(kBobIp));
        QCOMPARE(hellosSent(), hellos);
    }

    void cachedAnswerChecksTheExpectedFingerprint()
    {
        QVERIFY(waitForTask(m_checks->helloDevice(kBobIp, kBobPort)));
        const QString bob = m_bob->fingerprint();

        QCOMPARE(
            waitForTask(m_checks->helloDevice(kBobIp, kBobPort, bob.toUpper())), m_nearby->deviceAt(kBobIp));
        QCOMPARE(waitForTask(m_checks->helloDevice(kBobIp, kBobPort, QStringLiteral("ffff"))), std::nullopt);
        QCOMPARE(networkLines().count(
                     "[TCP] Ignored cached device fingerprint mismatch from 10.77.30.1: expected ffff, got "
                     + bob),
            1);
        QCOMPARE(hellosSent(), 1);
        // The device stays: only this answer is refused.
        QVERIFY(m_nearby->knowsIp(kBobIp));
    }

    void helloToAnotherPortThanTheRegisteredOneIsSent()
    {
        TcpRelay relay(kForwardedPort, kBobPort);
        QVERIFY(waitForTask(m_checks->helloDevice(kBobIp, kForwardedPort)));
        QVERIFY(waitForTask(m_checks->helloDevice(kBobIp, kForwardedPort)));
        QCOMPARE(hellosSent(), 2);
    }

    void failedHello_data()
    {
        QTest::addColumn<bool>("together");
        QTest::addColumn<int>("hellos");
        QTest::newRow("second while the first runs") << true << 1;
        QTest::newRow("second after the first failed") << false << 2;
    }
    void failedHello()
    {
        QFETCH(bool, together);
        QFETCH(int, hellos);
        // Nothing listens there.
        const qint64 closedPort = kBobPort + 1;
        if (together) {
            QCoro::Task<std::optional<Device>> first = m_checks->helloDevice(kBobIp, closedPort);
            QCoro::Task<std::optional<Device>> second = m_checks->helloDevice(kBobIp, closedPort);
            QCOMPARE(waitForTask(std::move(first)), std::nullopt);
            QCOMPARE(waitForTask(std::move(second)), std::nullopt);
        } else {
            QCOMPARE(waitForTask(m_checks->helloDevice(kBobIp, closedPort)), std::nullopt);
            QCOMPARE(waitForTask(m_checks->helloDevice(kBobIp, closedPort)), std::nullopt);
        }
        QCOMPARE(m_log->count("NearbyDevices", kSendingHello), hellos);
        QVERIFY(!m_nearby->knowsIp(kBobIp));
    }

    void helloOnlyGoesToLocalNetworkAddresses_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::newRow("loopback") << "127.0.0.1";
        QTest::newRow("not an address") << "10.77.30";
        QTest::newRow("padded") << " 10.77.30.1";
    }
    void helloOnlyGoesToLocalNetworkAddresses()
    {
        // Bob answers on every address of this namespace, loopback included.
        QFETCH(QString, ip);
        QCOMPARE(waitForTask(m_checks->helloDevice(ip, kBobPort)), std::nullopt);
        QVERIFY(m_log->lines("NearbyDevices").filter("Sending /HELLO").isEmpty());
        QVERIFY(m_nearby->state().devices.empty());
    }

    void checkDeviceLeavesRegistrationToTheCaller()
    {
        const auto [ip, bob] = waitForTask(m_checks->checkDevice(kBobIp, kBobPort, m_bob->fingerprint()));
        QCOMPARE(ip, kBobIp);
        QVERIFY(bob);
        const auto [sameIp, impostor] = waitForTask(m_checks->checkDevice(kBobIp, kBobPort, "ffff"));
        QCOMPARE(sameIp, kBobIp);
        QCOMPARE(impostor, std::nullopt);
        QVERIFY(!m_nearby->knowsIp(kBobIp));
        QCOMPARE(m_log->count("NearbyDevices", "Checking 10.77.30.1"), 2);
    }

    void refreshKeepsOrDropsTheDevice()
    {
        const Device bob = *waitForTask(m_checks->helloDevice(kBobIp, kBobPort));
        QVERIFY(waitForTask(m_checks->refreshDevice(bob)));
        QVERIFY(m_nearby->knowsIp(kBobIp));

        m_bob->stopServer();
        m_log->clear();
        QVERIFY(!waitForTask(m_checks->refreshDevice(bob)));
        QVERIFY(!m_nearby->knowsIp(kBobIp));
        QVERIFY(networkLines().filter("Bob").isEmpty());
    }

    void probeBackAsksNothingOfAKnownAddress()
    {
        const Device stranger = nearbyDevice(kBobIp, "0123", "Someone");
        m_presence->registerDevice(stranger);
        waitForTask(m_checks->probeBack(kBobIp, kBobPort));
        QCOMPARE(m_log->count("NearbyDevices", "Requesting 10.77.30.1"), 0);
        QCOMPARE(m_nearby->deviceAt(kBobIp), stranger);

        m_presence->removeDevice(kBobIp);
        waitForTask(m_checks->probeBack(kBobIp, kBobPort));
        QCOMPARE(m_log->count("NearbyDevices", "Requesting 10.77.30.1"), 1);
        QCOMPARE(m_nearby->deviceAt(kBobIp)->fingerprint, m_bob->fingerprint());
    }
};

QTEST_GUILESS_MAIN(TestDeviceChecks)
#include "tst_devices_checks.moc"
