#include <QSignalSpy>
#include <QtTest>

#include "DevicesTestSupport.h"
#include "discovery/NearbyDevicesNotifier.h"

using namespace std::chrono_literals;

class TestNearbyDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<NetworkLogCapture> m_log;
    std::unique_ptr<NearbyDevicesNotifier> m_nearby;

    QStringList addresses() const
    {
        QStringList ips;
        for (const auto &[ip, device] : m_nearby->state().devices)
            ips.append(ip);
        return ips;
    }

private slots:
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_log = std::make_unique<NetworkLogCapture>();
        m_nearby = std::make_unique<NearbyDevicesNotifier>(nullptr, nullptr, m_clock->function());
    }
    void cleanup()
    {
        m_nearby.reset();
        m_log.reset();
    }

    void initialState()
    {
        const NearbyDevicesState &state = m_nearby->state();
        QVERIFY(state.devices.empty());
        QVERIFY(state.runningIps.empty());
        QVERIFY(!state.scanningNow);
        QVERIFY(state.discoverable);
    }

    void registeringTheSameDeviceTwiceChangesStateOnce()
    {
        QSignalSpy changed(m_nearby.get(), &NearbyDevicesNotifier::stateChanged);
        const Device desk = nearbyDevice("192.168.1.5", "aa");
        m_nearby->registerDevice(desk);
        m_nearby->presenceRecord("aa").failures = 3;
        m_clock->advanceSeconds(10);
        m_nearby->registerDevice(desk);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_log->lines(), QStringList { "[TCP] Discovered Desk, 192.168.1.5" });
        const PresenceRecord record = *m_nearby->presenceOf("aa");
        QCOMPARE(record.lastContact, m_clock->now);
        QCOMPARE(record.lastHeartbeat, m_clock->now);
        QCOMPARE(record.failures, 0);
        QCOMPARE(m_nearby->lastSuccessAt("192.168.1.5"), m_clock->now);
    }

    void deviceAtANewAddressMoves()
    {
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_nearby->registerDevice(nearbyDevice("192.168.1.7", "bb", "Other"));
        m_nearby->registerDevice(nearbyDevice("192.168.1.9", "aa"));

        QCOMPARE(addresses(), QStringList({ "192.168.1.7", "192.168.1.9" }));
        QCOMPARE(m_log->lines().last(), "[TCP] Updated Desk, 192.168.1.5 => 192.168.1.9");
        QCOMPARE(m_nearby->lastSuccessAt("192.168.1.5"), std::nullopt);
        QCOMPARE(m_nearby->lastSuccessAt("192.168.1.9"), m_clock->now);
    }

    void updatedDeviceAtTheSameAddress_data()
    {
        QTest::addColumn<Device>("update");
        QTest::addColumn<QString>("line");
        QTest::newRow("new alias") << nearbyDevice("192.168.1.5", "aa", "Renamed")
                                   << "[TCP] Updated Renamed, 192.168.1.5";
        QTest::newRow("new port") << nearbyDevice("192.168.1.5", "aa", "Desk", 50000)
                                  << "[TCP] Updated Desk, 192.168.1.5";
        QTest::newRow("other device at the address")
            << nearbyDevice("192.168.1.5", "cc", "Laptop") << "[TCP] Discovered Laptop, 192.168.1.5";
    }
    void updatedDeviceAtTheSameAddress()
    {
        QFETCH(Device, update);
        QFETCH(QString, line);
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_nearby->registerDevice(update);
        QCOMPARE(m_log->lines().last(), line);
        QCOMPARE(m_nearby->deviceAt("192.168.1.5"), update);
        QCOMPARE(m_nearby->state().devices.size(), size_t(1));
    }

    void peerNamesCannotForgeLogLines()
    {
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa", "Evil\n[TCP] Discovered Fake, 10.0.0.1"));
        QCOMPARE(m_log->lines(),
            QStringList { "[TCP] Discovered Evil [TCP] Discovered Fake, 10.0.0.1, 192.168.1.5" });
    }

    void fingerprintLetterCase()
    {
        // Registration compares exactly, so these are two devices; a lookup ignores the case.
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "abcd", "Lower"));
        m_nearby->registerDevice(nearbyDevice("192.168.1.6", "ABCD", "Upper"));
        QCOMPARE(m_nearby->state().devices.size(), size_t(2));
        QCOMPARE(m_nearby->deviceByFingerprint("abcd")->alias, "Lower");
        QCOMPARE(m_nearby->deviceByFingerprint("ABCD")->alias, "Lower");
        QCOMPARE(m_nearby->deviceByFingerprint("AbCd")->alias, "Lower");
        QCOMPARE(m_nearby->deviceByFingerprint(""), std::nullopt);
        QCOMPARE(m_nearby->deviceByFingerprint("ab"), std::nullopt);
    }

    void removeDevice_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no expectation")
            << "192.168.1.5" << std::optional<QString>() << true << QStringList {};
        QTest::newRow("expected in other case")
            << "192.168.1.5" << std::optional<QString>("ABCD") << true << QStringList {};
        QTest::newRow("mismatched fingerprint")
            << "192.168.1.5" << std::optional<QString>("ffff") << false
            << QStringList { "[UDP] Ignored exit announcement from 192.168.1.5 with mismatched fingerprint" };
        QTest::newRow("unknown address")
            << "192.168.1.6" << std::optional<QString>() << false << QStringList {};
    }
    void removeDevice()
    {
        QFETCH(QString, ip);
        QFETCH(std::optional<QString>, expected);
        QFETCH(bool, removed);
        QFETCH(QStringList, lines);
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "abcd"));
        m_nearby->addPendingFingerprint("abcd");
        m_nearby->scheduleRecheck(2s);
        m_log->clear();

        QCOMPARE(m_nearby->removeDevice(ip, expected), removed);
        QCOMPARE(m_log->lines(), lines);
        QCOMPARE(m_nearby->knowsIp("192.168.1.5"), !removed);
        QCOMPARE(m_nearby->presenceOf("abcd").has_value(), !removed);
        QCOMPARE(m_nearby->lastSuccessAt("192.168.1.5").has_value(), !removed);
        QCOMPARE(m_nearby->pendingFingerprints().contains("abcd"), !removed);
        QCOMPARE(m_nearby->isRecheckScheduled(), !removed);
    }

    void registrationEndsThePendingRecheck()
    {
        QSignalSpy due(m_nearby.get(), &NearbyDevicesNotifier::recheckDue);
        m_nearby->addPendingFingerprint("aa");
        m_nearby->addPendingFingerprint("bb");
        constexpr auto recheckDelay = 50ms;
        m_nearby->scheduleRecheck(recheckDelay);
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        QVERIFY(m_nearby->isRecheckScheduled());
        m_nearby->registerDevice(nearbyDevice("192.168.1.6", "bb"));
        QVERIFY(!m_nearby->isRecheckScheduled());
        QVERIFY(m_nearby->pendingFingerprints().isEmpty());
        QTest::qWait(int(3 * recheckDelay.count()));
        QCOMPARE(due.count(), 0);

        m_nearby->addPendingFingerprint("cc");
        m_nearby->scheduleRecheck(10ms);
        QTRY_COMPARE(due.count(), 1);
    }

    void clearForgetsDevicesAndBookkeepingOnly()
    {
        m_nearby->setScanning(true);
        m_nearby->setRunningIps({ "192.168.1.2" });
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_nearby->markPresence("zz", PresenceSource::udp);
        m_nearby->addPendingFingerprint("aa");
        m_nearby->scheduleRecheck(2s);
        m_nearby->clearDevices();

        QVERIFY(m_nearby->state().devices.empty());
        QVERIFY(m_nearby->state().scanningNow);
        QCOMPARE(m_nearby->state().runningIps, std::set<QString> { "192.168.1.2" });
        QVERIFY(m_nearby->presence().isEmpty());
        QVERIFY(m_nearby->lastSuccess().isEmpty());
        QVERIFY(m_nearby->pendingFingerprints().isEmpty());
        QVERIFY(!m_nearby->isRecheckScheduled());
    }

    void markPresenceRecordsEachSource()
    {
        m_nearby->markPresence("", PresenceSource::udp);
        QVERIFY(m_nearby->presence().isEmpty());
        m_nearby->markPresence("aa", PresenceSource::udp);
        const QDateTime udpTime = m_clock->now;
        m_clock->advanceSeconds(5);
        m_nearby->markPresence("aa", PresenceSource::mdns);
        const PresenceRecord record = *m_nearby->presenceOf("aa");
        QCOMPARE(record.lastUdpSighting, udpTime);
        QCOMPARE(record.lastMdnsSighting, m_clock->now);
        QCOMPARE(record.latestSighting(), m_clock->now);
        QCOMPARE(record.lastContact, std::nullopt);
    }

    void sightingOfAnUnknownPeerSurvivesThePurgeFor300s()
    {
        m_nearby->markPresence("stranger", PresenceSource::udp);
        m_nearby->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_nearby->markPresence("aa", PresenceSource::mdns);

        // The purge runs at most every 30 s, on a sighting.
        m_clock->advanceSeconds(300);
        m_nearby->markPresence("other", PresenceSource::mdns);
        QVERIFY(m_nearby->presenceOf("stranger"));
        m_clock->advanceSeconds(1);
        m_nearby->markPresence("other", PresenceSource::mdns);
        QVERIFY2(m_nearby->presenceOf("stranger"), "throttled: the last purge was 1 s ago");
        m_clock->advanceSeconds(29);
        m_nearby->markPresence("other", PresenceSource::mdns);
        QVERIFY(!m_nearby->presenceOf("stranger"));
        // A nearby device keeps its record however old its sighting is.
        QVERIFY(m_nearby->presenceOf("aa"));
        QVERIFY(m_nearby->presenceOf("other"));
    }

    void purgePresenceIsExactAt300s()
    {
        m_nearby->presenceRecord("edge").lastUdpSighting = m_clock->secondsAgo(300);
        m_nearby->presenceRecord("old").lastMdnsSighting = m_clock->secondsAgo(301);
        m_nearby->presenceRecord("never");
        m_nearby->purgePresence(m_clock->now);
        QVERIFY(m_nearby->presenceOf("edge"));
        QVERIFY(!m_nearby->presenceOf("old"));
        QVERIFY(!m_nearby->presenceOf("never"));
    }

    // Times are seconds before now; -1 leaves the time absent.
    void lastSeen_data()
    {
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("udp");
        QTest::addColumn<int>("mdns");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing known") << -1 << -1 << -1 << -1 << -1;
        QTest::newRow("only an old UDP sighting") << -1 << -1 << 301 << -1 << -1;
        QTest::newRow("old UDP sighting, last success") << 400 << -1 << 301 << -1 << 400;
        QTest::newRow("recent sighting is later") << 200 << -1 << 100 << -1 << 100;
        QTest::newRow("success is later") << 50 << -1 << 100 << -1 << 50;
        QTest::newRow("latest of the two sightings") << -1 << -1 << 250 << 30 << 30;
        QTest::newRow("contact stands in for success") << -1 << 90 << -1 << -1 << 90;
        QTest::newRow("success wins over contact") << 120 << 10 << -1 << -1 << 120;
        QTest::newRow("sighting exactly 300 s old") << -1 << -1 << 300 << -1 << 300;
    }
    void lastSeen()
    {
        QFETCH(int, success);
        QFETCH(int, contact);
        QFETCH(int, udp);
        QFETCH(int, mdns);
        QFETCH(int, expected);
        const Device device = nearbyDevice("192.168.1.5", "aa");
        const auto at = [&](int seconds) -> std::optional<QDateTime> {
            if (seconds < 0)
                return std::nullopt;
            return m_clock->secondsAgo(seconds);
        };
        if (success >= 0) {
            // A registration of another device at the address sets the address's last success.
            m_clock->advanceSeconds(-success);
            m_nearby->registerDevice(nearbyDevice("192.168.1.5", "zz"));
            m_clock->advanceSeconds(success);
        }
        if (contact >= 0 || udp >= 0 || mdns >= 0) {
            PresenceRecord &record = m_nearby->presenceRecord("aa");
            record.lastContact = at(contact);
            record.lastUdpSighting = at(udp);
            record.lastMdnsSighting = at(mdns);
        }
        QCOMPARE(m_nearby->lastSeen(device, m_clock->now), at(expected));
    }

    void scanningFlagAndRunningAddresses()
    {
        QSignalSpy changed(m_nearby.get(), &NearbyDevicesNotifier::stateChanged);
        m_nearby->setScanning(true);
        m_nearby->setScanning(true);
        m_nearby->setRunningIps({ "10.0.0.2" });
        QCOMPARE(changed.count(), 2);
        QVERIFY(m_nearby->state().scanningNow);
    }
};

QTEST_GUILESS_MAIN(TestNearbyDevices)
#include "tst_devices_nearby.moc"
