// Without an Avahi daemon (scripts/isolated hides the system bus) mDNS stays off with one warning,
// and the server starts, restarts and stops as usual.
#include <QtTest>

#include "MdnsTestSupport.h"
#include "TaskWait.h"
#include "TestInstance.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/MdnsDiscovery.h"
#include "discovery/NetworkInfoNotifier.h"
#include "protocol/client/PeerClient.h"

class TestMdnsNoDaemon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")),
            "run this test through scripts/isolated (without --bus)");
    }

    void warnsOnceAndStaysOff()
    {
        LogCapture log;
        TestInstance alice({ .deviceName = QStringLiteral("Alice") });
        waitForTask(alice.container().networkInfo().refresh());
        MdnsDiscovery &mdns = alice.container().discoveryManager().mdns();

        // The server's start asks for advertising and browsing.
        QVERIFY(alice.startServer());
        QTRY_COMPARE_WITH_TIMEOUT(log.warnings("Mdns").size(), 1, 20000);
        QVERIFY(alice.container().server().state());
        QVERIFY(!mdns.isAdvertising());
        QVERIFY(!mdns.isBrowsing());
        const QList<LogLine> warnings = log.warnings("Mdns");
        QVERIFY2(warnings.first().text.contains(QStringLiteral("Avahi")), qPrintable(warnings.first().text));

        // Restarts and the scans' browse starts stay quiet; the server keeps working.
        const std::optional<ServerState> restarted = waitForTask(alice.container().server().restartServer());
        QVERIFY(restarted);
        waitForTask(mdns.startBrowsing());
        QVERIFY(waitForTask(alice.container().peerClient().selfCheckServer(restarted->port)));
        alice.stopServer();
        QCOMPARE(log.warnings("Mdns").size(), 1);
        QCOMPARE(log.count("Network", QStringLiteral("[mDNS]")), 0);
        QVERIFY(!mdns.isAdvertising());
        QVERIFY(!mdns.isBrowsing());
    }
};

QTEST_GUILESS_MAIN(TestMdnsNoDaemon)
#include "tst_mdns_nodaemon.moc"
