// The heartbeat's rules with a clock the test moves: which devices are due, which are asked in a
// pass and in what order, when a failed device goes, which devices are pruned silently, and what
// keeps a pass from running.
#include <QSignalSpy>
#include <QtTest>

#include "HeartbeatTestSupport.h"

namespace {

QString ipOf(int host)
{
    return QStringLiteral("10.0.0.%1").arg(host);
}
QString fingerprintOf(int host)
{
    return QStringLiteral("fp%1").arg(host);
}
Device deviceOf(int host)
{
    return nearbyDevice(ipOf(host), fingerprintOf(host), QStringLiteral("Desk %1").arg(host));
}

} // namespace

class TestHeartbeatRules : public QObject
{
    Q_OBJECT

private slots:
    // A pass that ends by a throw lets go of its pool all the same: the heartbeat, destroyed
    // later, reaches nothing of the pass's ended frame.
    void aPassThatThrowsLetsGoOfItsPool()
    {
        auto rig = std::make_unique<HeartbeatRig>();
        const Device desk = deviceOf(5);
        rig->registerAgo(desk, 200);
        // The failed check removes the device; a fault in a watcher of the list throws out of the
        // pass there.
        QObject::connect(&rig->nearby, &NearbyDevicesNotifier::stateChanged, &rig->nearby,
            [] { throw std::runtime_error("a watcher failed"); });
        QTest::ignoreMessage(QtWarningMsg, "Heartbeat pass failed: a watcher failed");
        rig->runPass();
        QCOMPARE(rig->asked, QStringList { desk.ip });
        QVERIFY(!rig->heartbeat.isPassRunning());
        rig.reset();
    }

    // Ages in seconds before now; -1: never.
    void dueRules_data()
    {
        QTest::addColumn<int>("contactAge");
        QTest::addColumn<int>("heartbeatAge");
        QTest::addColumn<int>("udpSightingAge");
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<bool>("due");
        QTest::newRow("no presence record") << -1 << -1 << -1 << false << true;
        QTest::newRow("record without any time: never seen") << -1 << 10 << -1 << true << true;
        QTest::newRow("last seen 601 s ago") << 601 << 10 << -1 << true << true;
        QTest::newRow("last seen 600 s ago, checked 10 s ago") << 600 << 10 << -1 << true << false;
        QTest::newRow("sighted lately, never checked") << -1 << -1 << 100 << true << true;
        QTest::newRow("quiet, checked 29 s ago") << 5 << 29 << -1 << true << false;
        QTest::newRow("quiet, checked 30 s ago") << 5 << 30 << -1 << true << true;
        QTest::newRow("sighted, checked 179 s ago") << 5 << 179 << 100 << true << false;
        QTest::newRow("sighted, checked 180 s ago") << 5 << 180 << 100 << true << true;
        QTest::newRow("sighting 301 s old counts as quiet") << 5 << 60 << 301 << true << true;
        QTest::newRow("seen only by a recent sighting") << -1 << 100 << 100 << true << false;
        QTest::newRow("seen only by an old sighting") << -1 << 10 << 301 << true << true;
    }
    void dueRules()
    {
        QFETCH(int, contactAge);
        QFETCH(int, heartbeatAge);
        QFETCH(int, udpSightingAge);
        QFETCH(bool, hasRecord);
        QFETCH(bool, due);
        HeartbeatRig rig;
        const Device desk = deviceOf(5);
        if (contactAge >= 0)
            rig.registerAgo(desk, contactAge);
        if (udpSightingAge >= 0)
            rig.sightAgo(desk.fingerprint, PresenceSource::udp, udpSightingAge);
        if (heartbeatAge >= 0)
            rig.presence.markCheckStarted(desk.fingerprint, rig.clock.secondsAgo(heartbeatAge));
        QCOMPARE(rig.presence.presenceOf(desk.fingerprint).has_value(), hasRecord);
        QCOMPARE(rig.heartbeat.isHeartbeatDue(desk, rig.clock.now), due);
    }

    void failedChecksBeforeRemoval_data()
    {
        QTest::addColumn<bool>("sighted");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("afterFirstPass");
        QTest::addColumn<QStringList>("afterSecondPass");
        QTest::addColumn<QStringList>("lines");
        const QStringList present { ipOf(5) };
        QTest::newRow("quiet device: gone after one failure")
            << false << false << QStringList() << QStringList()
            << QStringList { "[TCP] Removed Desk 5, 10.0.0.5 after 1 failed heartbeat checks" };
        QTest::newRow("sighted device: gone after two failures")
            << true << false << present << QStringList()
            << QStringList { "[TCP] Removed Desk 5, 10.0.0.5 after 2 failed heartbeat checks" };
        QTest::newRow("answering device stays") << false << true << present << present << QStringList();
    }
    void failedChecksBeforeRemoval()
    {
        QFETCH(bool, sighted);
        QFETCH(bool, answers);
        QFETCH(QStringList, afterFirstPass);
        QFETCH(QStringList, afterSecondPass);
        QFETCH(QStringList, lines);
        HeartbeatRig rig;
        const Device desk = deviceOf(5);
        rig.registerAgo(desk, 200);
        if (sighted)
            rig.presence.markPresence(desk.fingerprint, PresenceSource::udp);
        if (answers)
            rig.answering.insert(desk.ip);
        rig.log.clear();

        rig.runPass();
        QCOMPARE(rig.asked, QStringList { desk.ip });
        QCOMPARE(rig.addresses(), afterFirstPass);
        if (!afterFirstPass.isEmpty()) {
            const PresenceRecord record = *rig.presence.presenceOf(desk.fingerprint);
            QCOMPARE(record.failures, answers ? 0 : 1);
            QCOMPARE(record.lastHeartbeat, rig.clock.now);
        }
        // Due again for either kind of device, and the sighting (if any) still recent.
        rig.clock.advanceSeconds(180);
        rig.runPass();
        QCOMPARE(rig.addresses(), afterSecondPass);
        QCOMPARE(rig.log.lines(), lines);
    }

    void aFailedCheckDoesNotRemoveTheDeviceThatTookTheAddress()
    {
        HeartbeatRig rig;
        rig.registerAgo(deviceOf(5), 100);
        rig.holdChecks = true;
        rig.heartbeat.scheduleHeartbeat();
        QTRY_COMPARE(rig.asked.size(), 1);
        // Another peer answers a hello at that address while the check of the old one runs.
        const Device newcomer = nearbyDevice(ipOf(5), QStringLiteral("other"), QStringLiteral("Laptop"));
        rig.presence.registerDevice(newcomer);
        rig.log.clear();
        rig.holdChecks = false;
        QCoro::waitFor(rig.heartbeat.waitForRunningPass());
        QCOMPARE(rig.nearby.deviceAt(ipOf(5)), std::optional(newcomer));
        QCOMPARE(rig.log.lines(), QStringList());
    }

    void staleDevicesArePrunedWithoutARequest_data()
    {
        QTest::addColumn<QString>("busyBy");
        QTest::addColumn<bool>("pruned");
        QTest::newRow("not busy") << "" << true;
        QTest::newRow("target of a sending outgoing session") << "outgoing" << false;
        QTest::newRow("sender of a waiting incoming session") << "incoming waiting" << false;
        QTest::newRow("sender of a sending incoming session") << "incoming sending" << false;
        QTest::newRow("sender of a finished incoming session") << "incoming finished" << true;
    }
    void staleDevicesArePrunedWithoutARequest()
    {
        QFETCH(QString, busyBy);
        QFETCH(bool, pruned);
        HeartbeatRig rig;
        const Device old = deviceOf(7);
        rig.registerAgo(old, 700);
        rig.sightAgo(old.fingerprint, PresenceSource::udp, 650);
        rig.presence.markPending(old.fingerprint);
        if (busyBy == QLatin1String("outgoing"))
            rig.outgoingTargets.insert(old.fingerprint);
        if (busyBy.startsWith(QLatin1String("incoming"))) {
            ReceiveSessionState session;
            session.sender = old;
            session.status = busyBy.endsWith(QLatin1String("waiting")) ? SessionStatus::waiting
                : busyBy.endsWith(QLatin1String("sending"))            ? SessionStatus::sending
                                                                       : SessionStatus::finished;
            rig.server->session = session;
        }
        rig.log.clear();

        rig.runPass();
        // A busy device is never asked, however old; a stale one is dropped before the checks.
        QCOMPARE(rig.asked, QStringList());
        QCOMPARE(rig.nearby.knowsIp(old.ip), !pruned);
        QCOMPARE(rig.presence.presenceOf(old.fingerprint).has_value(), !pruned);
        QCOMPARE(rig.presence.pendingFingerprints().contains(old.fingerprint), !pruned);
        QCOMPARE(rig.presence.lastSuccessAt(old.ip).has_value(), !pruned);
        QCOMPARE(rig.log.lines(), QStringList());
    }

    void pruningIsOneStateChange()
    {
        HeartbeatRig rig;
        rig.registerAgo(deviceOf(1), 900);
        rig.registerAgo(deviceOf(2), 601);
        rig.registerAgo(deviceOf(3), 599);
        QSignalSpy changed(&rig.nearby, &NearbyDevicesNotifier::stateChanged);
        rig.heartbeat.pruneStale();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rig.addresses(), QStringList { ipOf(3) });
    }

    void batchesInMapOrder_data()
    {
        QTest::addColumn<int>("batchSize");
        QTest::addColumn<int>("pendingCount");
        QTest::addColumn<QStringList>("firstPass");
        QTest::addColumn<QStringList>("secondPass");
        // Hosts 11-20 are due; the pending ones are hosts 31-33.
        QStringList hosts;
        for (int host = 11; host <= 20; ++host)
            hosts.append(ipOf(host));
        QTest::newRow("desktop: 10 due, 8 per pass") << 8 << 0 << hosts.mid(0, 8) << hosts.mid(8);
        QTest::newRow("mobile: 3 pending first, then 1 due")
            << 4 << 3 << (QStringList { ipOf(31), ipOf(32), ipOf(33) } << ipOf(11)) << hosts.mid(1, 4);
    }
    void batchesInMapOrder()
    {
        QFETCH(int, batchSize);
        QFETCH(int, pendingCount);
        QFETCH(QStringList, firstPass);
        QFETCH(QStringList, secondPass);
        HeartbeatRig rig(quietHeartbeatOptions(batchSize));
        for (int host = 11; host <= 20; ++host) {
            rig.registerAgo(deviceOf(host), 40);
            rig.answering.insert(ipOf(host));
        }
        for (int host = 31; host < 31 + pendingCount; ++host) {
            // Pending devices were checked a moment ago: only the mark puts them in the batch.
            rig.registerAgo(deviceOf(host), 1);
            rig.presence.markPending(fingerprintOf(host));
            rig.answering.insert(ipOf(host));
        }
        rig.runPass();
        QCOMPARE(rig.asked, firstPass);
        rig.asked.clear();
        rig.clock.advanceSeconds(1);
        rig.runPass();
        QCOMPARE(rig.asked, secondPass);
        // Answers cleared the pending marks.
        QVERIFY(rig.presence.pendingFingerprints().isEmpty());
    }

    void noPassWhile_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("a smart scan runs") << "scanning";
        QTest::newRow("a quick scan runs") << "quick scan";
        QTest::newRow("no server runs") << "no server";
    }
    void noPassWhile()
    {
        QFETCH(QString, condition);
        HeartbeatRig rig;
        rig.registerAgo(deviceOf(5), 700); // stale: even pruning must not happen
        rig.registerAgo(deviceOf(6), 60);
        if (condition == QLatin1String("scanning"))
            rig.nearby.setScanning(true);
        if (condition == QLatin1String("quick scan"))
            rig.quickScanRunning = true;
        if (condition == QLatin1String("no server"))
            rig.server.reset();
        rig.runPass();
        QCOMPARE(rig.asked, QStringList());
        QCOMPARE(rig.addresses(), (QStringList { ipOf(5), ipOf(6) }));
    }

    void aPendingDeviceIsRetriedUntilTheScanEnds()
    {
        HeartbeatRig rig;
        rig.registerAgo(deviceOf(5), 1);
        rig.answering.insert(ipOf(5));
        rig.nearby.setScanning(true);
        QSignalSpy passes(&rig.heartbeat, &Heartbeat::passFinished);
        rig.heartbeat.handleMdnsLost(fingerprintOf(5), ipOf(5), 49283);
        // Each pass ends at once and arms the short re-check again.
        QTRY_VERIFY(passes.size() >= 3);
        QCOMPARE(rig.asked, QStringList());
        QVERIFY(rig.heartbeat.isRecheckScheduled());
        rig.nearby.setScanning(false);
        QTRY_COMPARE(rig.asked, QStringList { ipOf(5) });
        QTRY_VERIFY(rig.presence.pendingFingerprints().isEmpty());
        QVERIFY(!rig.heartbeat.isRecheckScheduled());
    }

    void aTickDuringAPassStartsNoSecondOne()
    {
        HeartbeatRig rig;
        rig.registerAgo(deviceOf(5), 60);
        rig.registerAgo(deviceOf(6), 1);
        rig.holdChecks = true;
        rig.heartbeat.scheduleHeartbeat();
        QVERIFY(rig.heartbeat.isPassRunning());
        QTRY_COMPARE(rig.asked, QStringList { ipOf(5) });
        // Nothing pending: a tick changes nothing.
        rig.heartbeat.scheduleHeartbeat();
        QVERIFY(!rig.heartbeat.isRecheckScheduled());
        // Pending work: the tick arms the re-check instead of a second pass.
        rig.presence.markPending(fingerprintOf(6));
        rig.heartbeat.scheduleHeartbeat();
        QVERIFY(rig.heartbeat.isRecheckScheduled());
        QCOMPARE(rig.asked, QStringList { ipOf(5) });
        rig.holdChecks = false;
        QCoro::waitFor(rig.heartbeat.waitForRunningPass());
        // The re-check runs the pending device in a pass of its own.
        QTRY_COMPARE(rig.asked, (QStringList { ipOf(5), ipOf(6) }));
    }

    void lostMdnsServiceAsksTheDeviceFirst_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("by fingerprint, any letter case") << "FP7"
                                                         << "" << 0 << QStringList { ipOf(7) };
        QTest::newRow("by address and port") << "unknown" << ipOf(7) << 49283 << QStringList { ipOf(7) };
        QTest::newRow("address with another port") << "unknown" << ipOf(7) << 50000 << QStringList();
        QTest::newRow("nobody") << "unknown"
                                << "" << 0 << QStringList();
    }
    void lostMdnsServiceAsksTheDeviceFirst()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, ip);
        QFETCH(int, port);
        QFETCH(QStringList, asked);
        // Batch of one, so only the first device of the pass is asked; every device is due.
        HeartbeatRig rig(quietHeartbeatOptions(1));
        for (int host : { 5, 6, 7 }) {
            rig.registerAgo(deviceOf(host), 100);
            rig.presence.markPresence(fingerprintOf(host), PresenceSource::mdns);
            rig.presence.markCheckStarted(fingerprintOf(host), rig.clock.secondsAgo(200));
            rig.answering.insert(ipOf(host));
        }
        rig.presence.markPresence(QStringLiteral("unknown"), PresenceSource::mdns);
        rig.heartbeat.handleMdnsLost(fingerprint, ip, port);
        if (!asked.isEmpty()) {
            QVERIFY(rig.heartbeat.isPassRunning());
            QCoro::waitFor(rig.heartbeat.waitForRunningPass());
            QVERIFY(!rig.presence.presenceOf(fingerprintOf(7))->lastMdnsSighting);
            QVERIFY(rig.presence.presenceOf(fingerprintOf(6))->lastMdnsSighting);
        } else {
            QVERIFY(!rig.heartbeat.isPassRunning());
            QVERIFY(!rig.presence.presenceOf(QStringLiteral("unknown"))->lastMdnsSighting);
        }
        QCOMPARE(rig.asked, asked);
    }

    void theTimerStartsWithTheHeartbeat()
    {
        HeartbeatOptions options = quietHeartbeatOptions();
        options.interval = std::chrono::milliseconds(30);
        HeartbeatRig rig(options);
        rig.registerAgo(deviceOf(5), 60);
        rig.answering.insert(ipOf(5));
        QTRY_COMPARE(rig.asked, QStringList { ipOf(5) });
        // Checked a moment ago: the next ticks ask nobody until 30 s have passed.
        QTest::qWait(int(3 * options.interval.count()));
        QCOMPARE(rig.asked.size(), 1);
        rig.clock.advanceSeconds(30);
        QTRY_COMPARE(rig.asked.size(), 2);
    }

    void theDefaultsAreThoseOfADesktop()
    {
        const HeartbeatOptions options;
        QCOMPARE(options.interval, std::chrono::milliseconds(15000));
        QCOMPARE(options.recheckDelay, std::chrono::milliseconds(2000));
        QCOMPARE(options.batchSize, 8);
    }
};

QTEST_GUILESS_MAIN(TestHeartbeatRules)
#include "tst_heartbeat_rules.moc"
