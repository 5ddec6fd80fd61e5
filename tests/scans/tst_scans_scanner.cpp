#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "ScanTestNetwork.h"
#include "TaskWait.h"
#include "TestInstance.h"
#include "app/DiscoveryOperations.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/DeviceChecks.h"
#include "discovery/DeviceScanner.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/Heartbeat.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/ScanTargets.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

// The peer instance in a process of its own (scan_peer), so that it answers on a core of its own
// while the scanner's requests keep the test's event loop busy.
class PeerProcess
{
public:
    ~PeerProcess() { stop(); }

    // Starts the peer and waits until its server runs.
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORVANTA_SCAN_PEER), {});
        // Its start-up makes a key: generous for a loaded machine with the sanitizers on.
        const QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        const QStringList words = QString::fromUtf8(m_process.readLine()).trimmed().split(QLatin1Char(' '));
        if (words.size() != 3 || words[0] != QStringLiteral("READY"))
            return false;
        m_fingerprint = words[1];
        m_port = words[2].toLongLong();
        return m_port > 0;
    }
    // The end of its input ends the peer.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 port() const { return m_port; }
    QString fingerprint() const { return m_fingerprint; }

private:
    QProcess m_process;
    QString m_fingerprint;
    qint64 m_port = 0;
};

// The scanner of one instance against a real peer instance: both run their HTTPS servers in the
// test's own network namespace, where the peer answers at every address the test gives the
// namespace. The scans ask the peer's port; every other host is unreachable.
class TestScanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<PeerProcess> m_peer;
    std::unique_ptr<TestInstance> m_self;
    DiscoveryTime m_now;
    DeviceScanner *m_scanner = nullptr;

    AppContainer &self() { return m_self->container(); }
    NearbyDevicesNotifier &nearby() { return self().nearbyDevices(); }
    NearbyPresence &presence() { return self().nearbyPresence(); }
    DiscoveryManager &manager() { return self().discoveryManager(); }
    SettingsNotifier &settings() { return self().settings(); }
    qint64 peerPort() const { return m_peer->port(); }
    QString peerFingerprint() { return m_peer->fingerprint(); }

    QStringList nearbyAddresses()
    {
        QStringList ips;
        for (const auto &[ip, device] : nearby().state().devices)
            ips.append(ip);
        return ips;
    }
    std::optional<QString> peerAddress()
    {
        const std::optional<Device> device = nearby().deviceByFingerprint(peerFingerprint());
        return device ? std::optional(device->ip) : std::nullopt;
    }
    QStringList networkLog() { return logTexts(self().networkLog().state()); }
    static QStringList logTexts(const QList<LogEntry> &entries)
    {
        QStringList texts;
        for (const LogEntry &entry : entries)
            texts.append(entry.log);
        return texts;
    }

    // The peer as it describes itself when asked at `ip`.
    Device registerPeerAt(const QString &ip)
    {
        const std::optional<Device> device = waitForTask(self().deviceChecks().queryDevice(ip, peerPort()));
        if (!device)
            qFatal("the peer did not answer at %s", qPrintable(ip));
        presence().registerDevice(*device);
        return *device;
    }
    // A device that used to be at `ip` and answers no more.
    void registerSilentDevice(const QString &ip, const QString &fingerprint)
    {
        presence().registerDevice(Device {
            .ip = ip, .port = peerPort(), .fingerprint = fingerprint, .alias = QStringLiteral("Gone") });
    }
    void refreshAddresses() { waitForTask(self().networkInfo().refresh()); }

private slots:
    void initTestCase()
    {
        REQUIRE_ISOLATED_NAMESPACE();
        QVERIFY(scantest::createLink());
    }

    void init()
    {
        m_peer = std::make_unique<PeerProcess>();
        QVERIFY(m_peer->start());
        m_now = DiscoveryTime(std::chrono::hours(24 * 365));
        m_self = std::make_unique<TestInstance>(TestInstance::Options { .deviceName = QStringLiteral("Self"),
            .discoveryClock = DiscoveryClock([this] { return m_now; }) });
        QVERIFY(m_self->startServer());
        // The log of the process still holds the lines of the tests before this one.
        self().networkLog().clear();
        // The scans ask the peer's port; discovery channels other than the scans stay quiet.
        settings().setPort(peerPort());
        settings().setMulticastScan(false);
        settings().setMdnsScan(false);
        settings().setFullNetScan(false);
        m_scanner = &manager().scanner();
    }

    void cleanup()
    {
        m_scanner = nullptr;
        m_self.reset();
        m_peer.reset();
        QVERIFY(scantest::clearAddresses());
    }

    // --- quick scan ---------------------------------------------------------------------------

    void quickScanKeepsAnsweringDevicesAndDropsSilentOnes()
    {
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.30.10")));
        registerPeerAt(QStringLiteral("10.77.30.10"));
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        QCOMPARE(nearbyAddresses(), (QStringList { "10.77.30.10", "10.77.30.77" }));

        waitForTask(m_scanner->scanDebounced(true));
        QCOMPARE(nearbyAddresses(), QStringList { "10.77.30.10" });
        QCOMPARE(m_scanner->lastQuickScanEnd(), m_now);
        QVERIFY(!m_scanner->isQuickScanRunning());
    }

    // A device that registers at an address while the scan's check of the device there before
    // it fails is not the one that failed: it stays.
    void quickScanRemovesOnlyTheDeviceItAsked()
    {
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        // The checks are on their way once the scan has begun.
        QCoro::Task<void> scan = m_scanner->scanDebounced(true);
        QVERIFY(m_scanner->isQuickScanRunning());
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("11ee"));
        waitForTask(std::move(scan));
        const std::optional<Device> there = nearby().deviceAt(QStringLiteral("10.77.30.77"));
        QVERIFY(there);
        QCOMPARE(there->fingerprint, QStringLiteral("11ee"));
    }

    // A quick scan runs at most once per 20 s after the end of the last one, unless forced.
    void quickScanDebounce_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("scanned");
        QTest::newRow("10 s later") << false << 10 << false;
        QTest::newRow("19 s later") << false << 19 << false;
        QTest::newRow("20 s later") << false << 20 << true;
        QTest::newRow("forced 10 s later") << true << 10 << true;
        QTest::newRow("forced at once") << true << 0 << true;
    }
    void quickScanDebounce()
    {
        QFETCH(bool, force);
        QFETCH(int, secondsLater);
        QFETCH(bool, scanned);

        waitForTask(m_scanner->scanDebounced());
        const DiscoveryTime firstEnd = m_now;
        QCOMPARE(m_scanner->lastQuickScanEnd(), firstEnd);

        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        m_now += std::chrono::seconds(secondsLater);
        waitForTask(m_scanner->scanDebounced(force));
        QCOMPARE(nearby().knowsIp(QStringLiteral("10.77.30.77")), !scanned);
        QCOMPARE(m_scanner->lastQuickScanEnd(), scanned ? m_now : firstEnd);
    }

    // A call during a running quick scan waits for that scan instead of starting another one,
    // even when forced: a device registered meanwhile is left to the next scan.
    void concurrentQuickScansJoin()
    {
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.30.10")));
        registerPeerAt(QStringLiteral("10.77.30.10"));

        QCoro::Task<void> first = m_scanner->scanDebounced(true);
        QVERIFY(m_scanner->isQuickScanRunning());
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        QCoro::Task<void> second = m_scanner->scanDebounced(true);
        waitForTask(std::move(second));
        QVERIFY(!m_scanner->isQuickScanRunning());
        waitForTask(std::move(first));
        QVERIFY(nearby().knowsIp(QStringLiteral("10.77.30.77")));

        waitForTask(m_scanner->scanDebounced(true));
        QVERIFY(!nearby().knowsIp(QStringLiteral("10.77.30.77")));
    }

    // A quick scan waits for a running heartbeat pass, and no pass starts while a quick scan
    // runs: the two never ask the same devices at once.
    void quickScanAndHeartbeatPassNeverOverlap()
    {
        Heartbeat &heartbeat = self().heartbeat();
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        registerSilentDevice(QStringLiteral("10.77.30.78"), QStringLiteral("00fe"));
        m_now += std::chrono::seconds(31); // due for the heartbeat

        QList<bool> scanningAtPassEnd;
        connect(&heartbeat, &Heartbeat::passFinished, this,
            [&] { scanningAtPassEnd.append(m_scanner->isQuickScanRunning()); });
        heartbeat.scheduleHeartbeat();
        QVERIFY(heartbeat.isPassRunning());
        QCoro::Task<void> scan = m_scanner->scanDebounced(true);
        QVERIFY(!m_scanner->isQuickScanRunning());
        waitForTask(std::move(scan));
        QCOMPARE(scanningAtPassEnd, QList<bool> { false });
        QCOMPARE(m_scanner->lastQuickScanEnd(), m_now);
        QVERIFY(nearbyAddresses().isEmpty());

        registerSilentDevice(QStringLiteral("10.77.30.79"), QStringLiteral("00fd"));
        m_now += std::chrono::seconds(31);
        scan = m_scanner->scanDebounced(true);
        QVERIFY(m_scanner->isQuickScanRunning());
        // The pass ends at once, before the scan does.
        heartbeat.scheduleHeartbeat();
        QVERIFY(!heartbeat.isPassRunning());
        QCOMPARE(scanningAtPassEnd, (QList<bool> { false, true }));
        waitForTask(std::move(scan));
    }

    void quickScanNeedsTheServerAndNoSmartScan()
    {
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        nearby().setScanning(true);
        waitForTask(m_scanner->quickScan());
        waitForTask(m_scanner->quickScanAction());
        QVERIFY(nearby().knowsIp(QStringLiteral("10.77.30.77")));
        QVERIFY(!m_scanner->lastQuickScanEnd());

        nearby().setScanning(false);
        m_self->stopServer();
        waitForTask(m_scanner->quickScan());
        QVERIFY(nearby().knowsIp(QStringLiteral("10.77.30.77")));

        QVERIFY(m_self->startServer());
        waitForTask(m_scanner->quickScanAction());
        QVERIFY(!nearby().knowsIp(QStringLiteral("10.77.30.77")));
    }

    // --- announcements -------------------------------------------------------------------------

    // Which scans announce this device, and which of them may do so within 10 s of the last
    // announcement (forced).
    void announcementsOfTheScans_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("announced");
        QTest::newRow("quick scan within 10 s: not forced") << "quickScan" << true << 5 << false;
        QTest::newRow("quick scan after 10 s") << "quickScan" << true << 11 << true;
        QTest::newRow("smart scan within 10 s: not forced") << "smartScan" << true << 5 << false;
        QTest::newRow("smart scan after 10 s") << "smartScan" << true << 11 << true;
        QTest::newRow("quick smart scan: forced") << "smartScan quick" << true << 5 << true;
        QTest::newRow("forced smart scan") << "smartScan force" << true << 5 << true;
        QTest::newRow("restart: forced") << "restartDiscovery" << true << 5 << true;
        QTest::newRow("multicast off: quick scan") << "quickScan" << false << 11 << false;
        QTest::newRow("multicast off: quick smart scan") << "smartScan quick" << false << 5 << false;
        QTest::newRow("multicast off: forced smart scan") << "smartScan force" << false << 5 << false;
    }
    void announcementsOfTheScans()
    {
        QFETCH(QString, caller);
        QFETCH(bool, multicast);
        QFETCH(int, secondsLater);
        QFETCH(bool, announced);

        QVERIFY(scantest::addAddress(QStringLiteral("10.77.30.10")));
        MulticastDiscovery &udp = manager().multicast();
        waitForTask(udp.sendAnnouncement({ .force = true }));
        const DiscoveryTime before = m_now;
        QCOMPARE(udp.lastAnnouncement(), before);
        settings().setMulticastScan(multicast);
        m_now += std::chrono::seconds(secondsLater);

        if (caller == QStringLiteral("quickScan"))
            waitForTask(m_scanner->quickScan());
        else if (caller == QStringLiteral("smartScan"))
            waitForTask(m_scanner->smartScan());
        else if (caller == QStringLiteral("smartScan quick"))
            waitForTask(m_scanner->smartScan(true));
        else if (caller == QStringLiteral("smartScan force"))
            waitForTask(m_scanner->smartScan(false, true));
        else
            waitForTask(manager().restartDiscovery());
        // Not waited for, but started within the scan: the time it stamps is already there.
        QCOMPARE(udp.lastAnnouncement(), announced ? m_now : before);
        waitForTask(udp.stopListener());
    }

    // --- restartDiscovery ---------------------------------------------------------------------

    void restartDiscovery_data()
    {
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("scanned");
        QTest::newRow("multicast on, server runs") << true << true << true << true;
        QTest::newRow("multicast on, no server") << true << false << true << false;
        QTest::newRow("multicast off") << false << true << false << false;
        QTest::newRow("multicast off, no server") << false << false << false << false;
    }
    void restartDiscovery()
    {
        QFETCH(bool, multicast);
        QFETCH(bool, serverRuns);
        QFETCH(bool, restarted);
        QFETCH(bool, scanned);

        MulticastDiscovery &udp = manager().multicast();
        // A listener from before, which the restart replaces or stops.
        waitForTask(udp.startListener());
        QVERIFY(udp.isListening());
        settings().setMulticastScan(multicast);
        if (!serverRuns)
            m_self->stopServer();

        QCOMPARE(waitForTask(manager().restartDiscovery()), restarted);
        QTRY_COMPARE(udp.isListening(), multicast);
        QCOMPARE(m_scanner->lastQuickScanEnd().has_value(), scanned);
        waitForTask(udp.stopListener());
    }

    // The shell's discovery calls, made on the container's manager, reach the scans.
    void theShellsCallsReachTheScans()
    {
        const DiscoveryOperations &discovery = self().discovery();
        settings().setMulticastScan(false);
        QCOMPARE(waitForTask(discovery.restartDiscovery()), false);
        settings().setMulticastScan(true);
        QCOMPARE(waitForTask(discovery.restartDiscovery()), true);
        QCOMPARE(m_scanner->lastQuickScanEnd(), m_now);
        waitForTask(manager().multicast().stopListener());

        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        waitForTask(discovery.scanDebounced(false));
        QVERIFY(nearby().knowsIp(QStringLiteral("10.77.30.77")));
        waitForTask(discovery.scanDebounced(true));
        QVERIFY(!nearby().knowsIp(QStringLiteral("10.77.30.77")));
        m_now += std::chrono::seconds(DeviceScanner::kQuickScanIntervalMs / 1000);
        registerSilentDevice(QStringLiteral("10.77.30.78"), QStringLiteral("00fe"));
        waitForTask(discovery.quickScan());
        QVERIFY(!nearby().knowsIp(QStringLiteral("10.77.30.78")));
    }

    // --- smart scan ---------------------------------------------------------------------------

    void smartScanFlagsScanningWhileItRuns()
    {
        // Its quick scan waits for this one's answer, so the smart scan is still running below.
        registerSilentDevice(QStringLiteral("10.77.30.77"), QStringLiteral("00ff"));
        QList<bool> flags;
        connect(&nearby(), &NearbyDevicesNotifier::stateChanged, this,
            [&] { flags.append(nearby().state().scanningNow); });

        QCoro::Task<void> scan = m_scanner->smartScan();
        QVERIFY(nearby().state().scanningNow);
        // A second one returns at once and leaves the flag to the first.
        QCoro::Task<void> second = m_scanner->smartScan(false, true);
        QVERIFY(second.isReady());
        QVERIFY(nearby().state().scanningNow);
        waitForTask(std::move(scan));
        QCOMPARE(flags.first(), true);
        QCOMPARE(flags.last(), false);
        QCOMPARE(flags.count(false), 1);
        QVERIFY(!nearby().knowsIp(QStringLiteral("10.77.30.77")));
    }

    void smartScanNeedsTheServer()
    {
        m_self->stopServer();
        QSignalSpy changed(&nearby(), &NearbyDevicesNotifier::stateChanged);
        waitForTask(m_scanner->smartScan(false, true));
        QCOMPARE(changed.count(), 0);
    }

    // With "full_net_scan" a valid range that gives hosts to ask replaces the subnet scans; an
    // invalid range, or one whose hosts are all paired or known, leaves them to run.
    void rangeOrSubnets_data()
    {
        QTest::addColumn<std::optional<QString>>("range");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("subnetsScanned");
        QTest::addColumn<bool>("peerFound");

        QTest::newRow("no range") << std::optional<QString>() << false << true << true;
        QTest::newRow("range over the peer")
            << std::optional<QString>("10.77.40.20-25") << false << false << true;
        QTest::newRow("range over silent hosts")
            << std::optional<QString>("10.77.40.50-60") << false << false << false;
        QTest::newRow("range of a paired host only")
            << std::optional<QString>("10.77.40.99-99") << false << true << true;
        QTest::newRow("public range") << std::optional<QString>("8.8.8.1-9") << false << true << true;
        QTest::newRow("not a range") << std::optional<QString>("10.77.40.20") << false << true << true;
        QTest::newRow("quick form, no range") << std::optional<QString>() << true << false << false;
        QTest::newRow("quick form, range over the peer")
            << std::optional<QString>("10.77.40.20-25") << true << false << true;
    }
    void rangeOrSubnets()
    {
        QFETCH(std::optional<QString>, range);
        QFETCH(bool, quick);
        QFETCH(bool, subnetsScanned);
        QFETCH(bool, peerFound);

        QVERIFY(scantest::addAddress(QStringLiteral("10.77.40.10")));
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.40.20")));
        refreshAddresses();
        FavoriteDevice elsewhere;
        elsewhere.id = QStringLiteral("elsewhere");
        elsewhere.fingerprint = QStringLiteral("11ee");
        elsewhere.ip = QStringLiteral("10.77.40.99");
        elsewhere.port = peerPort();
        elsewhere.alias = QStringLiteral("Elsewhere");
        waitForTask(self().pairedDevices().addOrReplacePairedDevice(elsewhere));
        settings().setFullNetScan(true);
        settings().setScanIpRange(range);

        waitForTask(m_scanner->smartScan(quick));
        const QStringList subnets = localSubnets(self().networkInfo().legacyScanAddresses());
        QCOMPARE(subnets.size(), 1);
        QCOMPARE(m_scanner->subnetPool(subnets.first()) != nullptr, subnetsScanned);
        QCOMPARE(peerAddress().has_value(), peerFound);
        QVERIFY(!nearby().state().scanningNow);
        QVERIFY(nearby().state().runningIps.empty());
        const bool invalid = range && !parseIpRange(*range);
        QCOMPARE(networkLog().filter(QStringLiteral("[Scan] Ignored IP range")).size(), invalid ? 1 : 0);
    }

    // Parallel subnet scans on a desktop keep at most 256 requests open together.
    void subnetScansShareTheLimit_data()
    {
        QTest::addColumn<int>("subnets");
        QTest::addColumn<int>("limit");
        QTest::newRow("one subnet") << 1 << 85;
        QTest::newRow("three subnets") << 3 << 85;
        QTest::newRow("four subnets") << 4 << 64;
    }
    void subnetScansShareTheLimit()
    {
        QFETCH(int, subnets);
        QFETCH(int, limit);

        QStringList local;
        for (int i = 0; i < subnets; ++i) {
            local.append(QStringLiteral("10.77.%1.10").arg(41 + i));
            QVERIFY(scantest::addAddress(local.last()));
        }
        // The peer answers at every address of the namespace: here as host 20 of the first subnet.
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.41.20")));
        refreshAddresses();
        QCOMPARE(localSubnets(self().networkInfo().legacyScanAddresses()).size(), subnets);
        settings().setFullNetScan(true);

        waitForTask(m_scanner->smartScan());
        for (const QString &subnet : localSubnets(self().networkInfo().legacyScanAddresses())) {
            const DeviceScanner::DevicePool *pool = m_scanner->subnetPool(subnet);
            QVERIFY2(pool, qPrintable(subnet));
            QCOMPARE(pool->limit(), limit);
            QCOMPARE(pool->peakRunning(), limit);
            QVERIFY(pool->isClosed());
        }
        const std::optional<QString> found = peerAddress();
        QVERIFY(found);
        QVERIFY2(found == QStringLiteral("10.77.41.10") || found == QStringLiteral("10.77.41.20"),
            qPrintable(*found));
        QVERIFY(nearby().state().runningIps.empty());
    }

    // While a subnet's scan runs its address is in runningIps, and a second scan of it returns
    // at once.
    void subnetScanIsTracked()
    {
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.50.10")));
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.50.20")));
        QList<std::set<QString>> seen;
        connect(&nearby(), &NearbyDevicesNotifier::stateChanged, this,
            [&] { seen.append(nearby().state().runningIps); });

        QCoro::Task<void> scan = m_scanner->scanSubnetTracked({}, QStringLiteral("10.77.50.10"), peerPort());
        QCOMPARE(nearby().state().runningIps, std::set<QString> { "10.77.50.10" });
        QCoro::Task<void> again = m_scanner->scanSubnetTracked({}, QStringLiteral("10.77.50.10"), peerPort());
        QVERIFY(again.isReady());
        waitForTask(std::move(scan));

        QVERIFY(nearby().state().runningIps.empty());
        QCOMPARE(peerAddress(), QStringLiteral("10.77.50.20"));
        QCOMPARE(m_scanner->subnetPool(QStringLiteral("10.77.50.10"))->limit(), scanLimit());
        QCOMPARE(seen.first(), std::set<QString> { "10.77.50.10" });
        QVERIFY(seen.last().empty());
    }

    // Paired and nearby hosts are left out; with nobody left the scan asks nobody.
    void subnetScanSkipsPairedAndKnownHosts()
    {
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.50.10")));
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.50.20")));
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.50.30")));
        registerPeerAt(QStringLiteral("10.77.50.20"));

        waitForTask(m_scanner->scanSubnetTracked(
            { QStringLiteral("10.77.50.30") }, QStringLiteral("10.77.50.10"), peerPort()));
        // The peer stays where it was registered: neither .30 (paired) nor .20 (known) was asked.
        QCOMPARE(nearbyAddresses(), QStringList { "10.77.50.20" });
        QCOMPARE(m_scanner->subnetPool(QStringLiteral("10.77.50.10"))->peakRunning(), scanLimit());
    }

    // --- range scan ---------------------------------------------------------------------------

    void scanIpRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("paired");
        QTest::addColumn<bool>("peerKnown");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("found");

        QTest::newRow("peer in range") << "10.77.30.5-12" << QStringList() << false << true << true;
        QTest::newRow("peer at the range's last host")
            << "10.77.30.2-10.77.30.10" << QStringList() << false << true << true;
        QTest::newRow("silent hosts only") << "10.77.30.11-40" << QStringList() << false << true << false;
        QTest::newRow("peer paired") << "10.77.30.10-10" << QStringList { "10.77.30.10" } << false << false
                                     << false;
        QTest::newRow("peer known") << "10.77.30.10-10" << QStringList() << true << false << true;
        QTest::newRow("end below start") << "10.77.30.12-5" << QStringList() << false << false << false;
        QTest::newRow("public") << "1.1.1.1-2" << QStringList() << false << false << false;
        QTest::newRow("edges only") << "10.77.30.255-10.77.31.0" << QStringList() << false << false << false;
        QTest::newRow("blank") << "  " << QStringList() << false << false << false;
    }
    void scanIpRange()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, paired);
        QFETCH(bool, peerKnown);
        QFETCH(bool, used);
        QFETCH(bool, found);

        QVERIFY(scantest::addAddress(QStringLiteral("10.77.30.10")));
        if (peerKnown)
            registerPeerAt(QStringLiteral("10.77.30.10"));
        const QSet<QString> pairedIps(paired.cbegin(), paired.cend());
        QCOMPARE(waitForTask(m_scanner->scanIpRange(pairedIps, peerPort(), range)), used);
        QCOMPARE(peerAddress() == QStringLiteral("10.77.30.10"), found);
        // Text that is no usable range is named in the network log, once.
        const bool named = !range.trimmed().isEmpty() && !parseIpRange(range);
        QCOMPARE(networkLog().filter(QStringLiteral("[Scan] Ignored IP range")).size(), named ? 1 : 0);
    }

    // --- paired devices -----------------------------------------------------------------------

    void pairedDevicesAreAskedAgain_data()
    {
        QTest::addColumn<bool>("rightFingerprint");
        QTest::newRow("the paired peer") << true;
        QTest::newRow("another certificate at the paired address") << false;
    }
    void pairedDevicesAreAskedAgain()
    {
        QFETCH(bool, rightFingerprint);
        QVERIFY(scantest::addAddress(QStringLiteral("10.77.30.10")));
        FavoriteDevice record;
        record.id = QStringLiteral("peer");
        record.fingerprint = rightFingerprint ? peerFingerprint() : QStringLiteral("11ee");
        record.ip = QStringLiteral("10.77.30.10");
        record.port = peerPort();
        record.alias = QStringLiteral("Peer");
        waitForTask(self().pairedDevices().addOrReplacePairedDevice(record));

        waitForTask(m_scanner->smartScan());
        QCOMPARE(peerAddress().has_value(), rightFingerprint);
    }
};

QTEST_GUILESS_MAIN(TestScanner)
#include "tst_scans_scanner.moc"
