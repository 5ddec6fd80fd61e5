#include <QElapsedTimer>
#include <QtTest>

#include "TaskWait.h"
#include "TestInstance.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/MdnsDiscovery.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"

// The passive channels in the smart scan, against the private Avahi daemon of scripts/isolated
// --bus: the quick form keeps a running mDNS browse, the full form restarts it, and when either
// channel runs the scan gives the peers 750 ms to answer before it asks the paired devices.
class TestScanChannels : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestInstance> m_instance;

    AppContainer &container() { return m_instance->container(); }
    int logLines(const QString &start)
    {
        int count = 0;
        for (const LogEntry &entry : container().networkLog().state())
            count += entry.log.startsWith(start) ? 1 : 0;
        return count;
    }

private slots:
    void init()
    {
        m_instance = std::make_unique<TestInstance>();
        // The log of the process still holds the lines of the tests before this one.
        container().networkLog().clear();
        container().settings().setFullNetScan(false);
    }
    void cleanup()
    {
        m_instance->stopServer();
        m_instance.reset();
    }

    void smartScanChannels_data()
    {
        QTest::addColumn<bool>("mdns");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<int>("browseStops");

        QTest::newRow("no channel") << false << false << false << false << 0;
        QTest::newRow("mDNS, quick form: the browse is kept") << true << false << true << true << 0;
        QTest::newRow("mDNS, full form: the browse is restarted") << true << false << false << true << 1;
        QTest::newRow("multicast only") << false << true << false << true << 0;
    }
    void smartScanChannels()
    {
        QFETCH(bool, mdns);
        QFETCH(bool, multicast);
        QFETCH(bool, quick);
        QFETCH(bool, waits);
        QFETCH(int, browseStops);

        SettingsNotifier &settings = container().settings();
        settings.setMdnsScan(mdns);
        settings.setMulticastScan(multicast);
        QVERIFY(m_instance->startServer());
        MdnsDiscovery &browser = container().discoveryManager().mdns();
        // The server's start browses when mDNS is on.
        QTRY_COMPARE(logLines(QStringLiteral("[mDNS] Browsing")), mdns ? 1 : 0);
        QCOMPARE(browser.isBrowsing(), mdns);

        QElapsedTimer elapsed;
        elapsed.start();
        waitForTask(container().discoveryManager().smartScan(quick));
        // Coarse timers may fire up to 5 % early.
        QCOMPARE(elapsed.elapsed() >= 712, waits);
        QCOMPARE(logLines(QStringLiteral("[mDNS] Stopped browsing")), browseStops);
        QTRY_COMPARE(browser.isBrowsing(), mdns);
        QCOMPARE(logLines(QStringLiteral("[mDNS] Browsing")), (mdns ? 1 : 0) + browseStops);
        QVERIFY(!container().nearbyDevices().state().scanningNow);
    }

    // With mDNS switched on after the server started, the quick form starts the browse.
    void quickFormStartsAMissingBrowse()
    {
        container().settings().setMdnsScan(false);
        container().settings().setMulticastScan(false);
        QVERIFY(m_instance->startServer());
        MdnsDiscovery &browser = container().discoveryManager().mdns();
        QVERIFY(!browser.isBrowsing());

        container().settings().setMdnsScan(true);
        waitForTask(container().discoveryManager().smartScan(true));
        QTRY_VERIFY(browser.isBrowsing());
        QCOMPARE(logLines(QStringLiteral("[mDNS] Stopped browsing")), 0);
    }
};

QTEST_GUILESS_MAIN(TestScanChannels)
#include "tst_scans_channels.moc"
