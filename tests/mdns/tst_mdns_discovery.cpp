// Two instances of the program on one private bus with its own Avahi daemon (scripts/isolated
// --bus): the advertisement follows the server, a browsed instance is verified by a hello before
// it counts, and a lost service sends its device to the heartbeat.
#include <QtTest>

#include "MdnsTestSupport.h"
#include "TaskWait.h"
#include "TestInstance.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/MdnsDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/avahi/AvahiServicePublisher.h"

namespace {

// The address of the namespace's link (scripts/isolated --bus); both instances serve on it.
const QString kLinkIp = QStringLiteral("10.77.1.1");

struct Instance
{
    explicit Instance(const QString &name, bool mdnsScan)
        : instance({ .deviceName = name })
    {
        container().settings().setMdnsScan(mdnsScan);
        waitForTask(container().networkInfo().refresh());
    }

    AppContainer &container() { return instance.container(); }
    MdnsDiscovery &mdns() { return container().discoveryManager().mdns(); }
    NearbyDevicesNotifier &nearby() { return container().nearbyDevices(); }
    NearbyPresence &presence() { return container().nearbyPresence(); }

    TestInstance instance;
};

// Lines the test's clients and servers write while the daemon settles are of no interest.
qsizetype helloCount(const LogCapture &log, const QString &from)
{
    return log.count("Network", QStringLiteral("[TCP] Received /HELLO from %1, ").arg(from));
}

} // namespace

class TestMdnsDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")),
            "run this test through scripts/isolated --bus");
        QLoggingCategory::setFilterRules(QStringLiteral("Mdns.debug=true\nNearbyDevices.debug=true"));
        // The daemon may still be establishing its host name.
        ServiceWatcher watcher;
        QTRY_VERIFY_WITH_TIMEOUT(watcher.connection().isRunning(), 20000);
    }

    void advertisesWhileTheServerRuns()
    {
        LogCapture log;
        ServiceWatcher watcher;
        Instance bob(QStringLiteral("Bob"), true);
        QCOMPARE(bob.container().networkInfo().state().localIps, QList<QString> { kLinkIp });

        QVERIFY(bob.instance.startServer());
        const qint64 port = bob.instance.port();
        QTRY_VERIFY_WITH_TIMEOUT(watcher.has(QStringLiteral("Bob")), 15000);
        const SeenService seen = watcher.service(QStringLiteral("Bob"));
        QCOMPARE(seen.port, port);
        QCOMPARE(seen.txt,
            (QMap<QString, QString> {
                { QStringLiteral("v"), QStringLiteral("K10") },
                { QStringLiteral("fp"), bob.instance.fingerprint() },
                { QStringLiteral("ip4"), kLinkIp },
            }));
        // Each interface is resolved on its own; on a busy machine the loopback one may come first.
        QTRY_VERIFY2_WITH_TIMEOUT(watcher.service(QStringLiteral("Bob")).addresses.contains(kLinkIp),
            qPrintable(watcher.service(QStringLiteral("Bob")).addresses.join(u',')), 15000);
        QTRY_VERIFY(log.hasNetworkLine(
            QStringLiteral("[mDNS] Advertising \"Bob\" on _zunaro-plimtar._tcp port %1").arg(port)));
        QVERIFY(log.hasNetworkLine(QStringLiteral("[mDNS] Browsing _zunaro-plimtar._tcp")));
        QVERIFY(bob.mdns().isAdvertising());
        QVERIFY(bob.mdns().isBrowsing());

        // Its own service is browsed too, but never taken for a peer.
        QTest::qWait(1000);
        QVERIFY(bob.mdns().endpoints().isEmpty());
        QVERIFY(bob.nearby().state().devices.empty());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Could not verify")), 0);

        bob.instance.stopServer();
        const qsizetype stopping = log.indexOf(QStringLiteral("Stopping server..."), "Server");
        const qsizetype advertisingStopped
            = log.indexOf(QStringLiteral("[mDNS] Stopped advertising \"Bob\""));
        const qsizetype browsingStopped
            = log.indexOf(QStringLiteral("[mDNS] Stopped browsing _zunaro-plimtar._tcp"));
        const qsizetype stopped = log.indexOf(QStringLiteral("Server stopped."), "Server");
        QVERIFY(stopping >= 0);
        QVERIFY(stopping < advertisingStopped);
        QVERIFY(advertisingStopped < browsingStopped);
        QVERIFY(browsingStopped < stopped);
        QVERIFY(!bob.mdns().isAdvertising());
        QVERIFY(!bob.mdns().isBrowsing());
        QTRY_VERIFY_WITH_TIMEOUT(watcher.wasLost(QStringLiteral("Bob")), 10000);

        // Stopping again (no server) stops nothing and says nothing.
        log.clear();
        bob.instance.stopServer();
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS]")), 0);
    }

    void verifiesAnotherInstanceAndHandsItsLossToTheHeartbeat()
    {
        LogCapture log;
        // Bob only advertises, so that Alice's verification is the only hello between them.
        Instance bob(QStringLiteral("Bob"), false);
        QVERIFY(bob.instance.startServer());
        const qint64 bobPort = bob.instance.port();
        waitForTask(bob.mdns().startAdvertising(bobPort));
        QVERIFY(bob.mdns().isAdvertising());
        const QString bobFingerprint = bob.instance.fingerprint();

        Instance alice(QStringLiteral("Alice"), true);
        QVERIFY(alice.instance.startServer());

        QTRY_VERIFY_WITH_TIMEOUT(alice.mdns().endpoints().contains(QStringLiteral("Bob")), 15000);
        QCOMPARE(alice.mdns().endpoints().value(QStringLiteral("Bob")),
            (MdnsEndpoint { .ip = kLinkIp, .port = bobPort, .fingerprint = bobFingerprint }));
        QVERIFY(log.hasNetworkLine(QStringLiteral("[mDNS] Verified Bob at %1:%2").arg(kLinkIp).arg(bobPort)));
        const std::optional<Device> device = alice.nearby().deviceByFingerprint(bobFingerprint);
        QVERIFY(device);
        QCOMPARE(device->ip, kLinkIp);
        QCOMPARE(device->port, bobPort);
        QCOMPARE(device->alias, QStringLiteral("Bob"));
        const std::optional<PresenceRecord> presence = alice.presence().presenceOf(bobFingerprint);
        QVERIFY(presence && presence->lastMdnsSighting);

        // The service is resolved once per interface (the link and loopback): one hello for all.
        QTest::qWait(1500);
        QCOMPARE(helloCount(log, QStringLiteral("Alice")), 1);
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Verified Bob")), 1);

        // A restarted browse forgets what it verified and finds Bob again, now as a known
        // device: no second hello.
        const quint64 generation = alice.mdns().generation();
        waitForTask(alice.mdns().stopBrowsing());
        QVERIFY(alice.mdns().endpoints().isEmpty());
        waitForTask(alice.mdns().startBrowsing());
        QCOMPARE(alice.mdns().generation(), generation + 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            log.hasNetworkLine(
                QStringLiteral("[mDNS] Using known endpoint Bob at %1:%2").arg(kLinkIp).arg(bobPort)),
            15000);
        QCOMPARE(alice.mdns().endpoints().value(QStringLiteral("Bob")).fingerprint, bobFingerprint);
        QCOMPARE(helloCount(log, QStringLiteral("Alice")), 1);

        // Bob's server stops (withdrawing the service first): the loss is not taken as proof, the
        // heartbeat asks at once, and only its failed check removes Bob.
        bob.instance.stopServer();
        QTRY_VERIFY_WITH_TIMEOUT(
            log.hasNetworkLine(QStringLiteral("[mDNS] Lost Bob at %1").arg(kLinkIp)), 10000);
        QVERIFY(alice.mdns().endpoints().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!alice.nearby().knowsIp(kLinkIp), 10000);
        QVERIFY(log.hasNetworkLine(
            QStringLiteral("[TCP] Removed Bob, %1 after 1 failed heartbeat checks").arg(kLinkIp)));
        alice.instance.stopServer();
    }

    void verifiesOnlyWhatAServiceProves()
    {
        LogCapture log;
        ServiceWatcher watcher;
        QTRY_VERIFY_WITH_TIMEOUT(watcher.connection().isRunning(), 10000);
        // Bob serves but does not advertise: the services below speak for it, or claim to.
        Instance bob(QStringLiteral("Bob"), false);
        QVERIFY(bob.instance.startServer());
        Instance alice(QStringLiteral("Alice"), true);
        QVERIFY(alice.instance.startServer());
        const QString k10 = QStringLiteral("K10");

        const auto publish
            = [&watcher](const QString &name, qint64 port, const AvahiServicePublisher::TxtAttributes &txt) {
                  auto publisher = std::make_unique<AvahiServicePublisher>(&watcher.connection());
                  publisher->publish(name, kMdnsServiceType, quint16(port), txt);
                  return publisher;
              };

        // Bob's fingerprint on Alice's own port: Alice's server shows another certificate.
        auto impostor = publish(QStringLiteral("Impostor"), alice.instance.port(),
            { { QStringLiteral("v"), k10 }, { QStringLiteral("fp"), bob.instance.fingerprint() } });
        // Alice's own fingerprint, and a protocol of another family: neither is asked.
        auto mirror = publish(QStringLiteral("Mirror"), alice.instance.port(),
            { { QStringLiteral("v"), k10 }, { QStringLiteral("fp"), alice.instance.fingerprint() } });
        auto future = publish(QStringLiteral("Future"), bob.instance.port(),
            { { QStringLiteral("v"), QStringLiteral("X20") },
                { QStringLiteral("fp"), bob.instance.fingerprint() } });
        // The service is resolved on loopback too; 127.0.0.1 is a candidate that is never asked.
        QTRY_VERIFY_WITH_TIMEOUT(
            log.indexOf(
                QStringLiteral("[mDNS] Could not verify any endpoint for Impostor in %1").arg(kLinkIp))
                >= 0,
            15000);
        QTRY_VERIFY_WITH_TIMEOUT(
            watcher.has(QStringLiteral("Mirror")) && watcher.has(QStringLiteral("Future")), 10000);
        QTest::qWait(1000);
        QVERIFY(alice.mdns().endpoints().isEmpty());
        QVERIFY(alice.nearby().state().devices.empty());
        QCOMPARE(helloCount(log, QStringLiteral("Alice")), 0);
        for (const QString &line : log.network())
            QVERIFY2(!line.contains(QStringLiteral("Mirror")) && !line.contains(QStringLiteral("Future")),
                qPrintable(line));

        // No fingerprint and an empty version: asked, and taken for whoever answers.
        impostor.reset();
        auto anonymous = publish(
            QStringLiteral("Anonymous"), bob.instance.port(), { { QStringLiteral("v"), QString("") } });
        QTRY_VERIFY_WITH_TIMEOUT(alice.mdns().endpoints().contains(QStringLiteral("Anonymous")), 15000);
        QCOMPARE(alice.mdns().endpoints().value(QStringLiteral("Anonymous")),
            (MdnsEndpoint {
                .ip = kLinkIp, .port = bob.instance.port(), .fingerprint = bob.instance.fingerprint() }));
        QVERIFY(log.hasNetworkLine(
            QStringLiteral("[mDNS] Verified Anonymous at %1:%2").arg(kLinkIp).arg(bob.instance.port())));
        QVERIFY(alice.nearby().deviceByFingerprint(bob.instance.fingerprint()));

        alice.instance.stopServer();
        bob.instance.stopServer();
    }

    void startIsReusedAndStopWaitsForIt()
    {
        LogCapture log;
        ServiceWatcher watcher;
        Instance carol(QStringLiteral("Carol"), false);
        QVERIFY(carol.instance.startServer());
        const qint64 port = carol.instance.port();
        MdnsDiscovery &mdns = carol.mdns();
        // With mDNS off in the settings the server starts without it.
        QVERIFY(!mdns.isAdvertising());
        QVERIFY(!mdns.isBrowsing());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS]")), 0);

        QCoro::Task<void> first = mdns.startAdvertising(port);
        QCoro::Task<void> second = mdns.startAdvertising(port);
        QCoro::Task<void> stop = mdns.stopAdvertising();
        // The daemon has not confirmed anything yet.
        QVERIFY(!mdns.isAdvertising());
        waitForTask(std::move(stop));
        QVERIFY(first.isReady());
        QVERIFY(second.isReady());
        waitForTask(std::move(first));
        waitForTask(std::move(second));
        // One advertisement came up (no collision with a second one), and went down after it.
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Advertising ")), 1);
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Advertise name already exists")), 0);
        const qsizetype advertising = log.indexOf(QStringLiteral("[mDNS] Advertising \"Carol\""));
        const qsizetype stopped = log.indexOf(QStringLiteral("[mDNS] Stopped advertising \"Carol\""));
        QVERIFY(advertising >= 0);
        QVERIFY(advertising < stopped);
        QVERIFY(!mdns.isAdvertising());
        // Peers forget it once the goodbye's short lifetime has passed.
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.has(QStringLiteral("Carol")), 10000);

        // Nothing to stop: no line.
        waitForTask(mdns.stopAdvertising());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Stopped advertising")), 1);

        // A second browse start while browsing changes nothing; so does a second stop.
        const quint64 generation = mdns.generation();
        waitForTask(mdns.startBrowsing());
        waitForTask(mdns.startBrowsing());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Browsing ")), 1);
        QCOMPARE(mdns.generation(), generation + 1);
        waitForTask(mdns.stopBrowsing());
        waitForTask(mdns.stopBrowsing());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Stopped browsing ")), 1);
        QVERIFY(!mdns.isBrowsing());

        // After a stop the next start advertises again.
        waitForTask(mdns.startAdvertising(port));
        QVERIFY(mdns.isAdvertising());
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS] Advertising ")), 2);
        carol.instance.stopServer();
    }

    void takesTheAlternativeNameAndFitsLongNames()
    {
        LogCapture log;
        ServiceWatcher watcher;
        QTRY_VERIFY_WITH_TIMEOUT(watcher.connection().isRunning(), 10000);
        AvahiServicePublisher squatter(&watcher.connection());
        QSignalSpy established(&squatter, &AvahiServicePublisher::established);
        squatter.publish(QStringLiteral("Twin"), kMdnsServiceType, 9);
        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 1, 10000);

        Instance twin(QStringLiteral("Twin"), false);
        QVERIFY(twin.instance.startServer());
        const qint64 port = twin.instance.port();
        waitForTask(twin.mdns().startAdvertising(port));
        QCOMPARE(twin.mdns().advertisedName(), QStringLiteral("Twin #2"));
        QVERIFY(log.hasNetworkLine(QStringLiteral("[mDNS] Advertise name already exists: Twin")));
        QVERIFY(log.hasNetworkLine(
            QStringLiteral("[mDNS] Advertising \"Twin #2\" on _zunaro-plimtar._tcp port %1").arg(port)));
        QTRY_VERIFY_WITH_TIMEOUT(watcher.has(QStringLiteral("Twin #2")), 10000);
        waitForTask(twin.mdns().stopAdvertising());
        QVERIFY(log.hasNetworkLine(QStringLiteral("[mDNS] Stopped advertising \"Twin #2\"")));

        // The daemon refuses names over 63 bytes; a long name is cut at a character boundary.
        const QString longName(40, QChar(u'é'));
        twin.container().settings().setAlias(longName);
        waitForTask(twin.mdns().startAdvertising(port));
        QVERIFY(twin.mdns().isAdvertising());
        QCOMPARE(twin.mdns().advertisedName(), QString(31, QChar(u'é')));
        QTRY_VERIFY_WITH_TIMEOUT(watcher.has(QString(31, QChar(u'é'))), 10000);
        twin.instance.stopServer();
    }
};

QTEST_GUILESS_MAIN(TestMdnsDiscovery)
#include "tst_mdns_discovery.moc"
