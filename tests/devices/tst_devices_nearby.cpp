#include <algorithm>

#include <QSignalSpy>
#include <QtTest>

#include "DevicesTestSupport.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

using namespace std::chrono_literals;

class TestNearbyDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<NetworkLogCapture> m_log;
    std::unique_ptr<NearbyDevicesNotifier> m_nearby;
    std::unique_ptr<NearbyPresence> m_presence;

    QStringList addresses() const
    {
        QStringList ips;
        for (const auto &[ip, device] : m_nearby->state().devices)
            ips.append(ip);
        return ips;
    }
    // A sighting `ageSeconds` before now.
    void sightAgo(const QString &fingerprint, PresenceSource source, qint64 ageSeconds)
    {
        m_clock->advanceSeconds(-ageSeconds);
        m_presence->markPresence(fingerprint, source);
        m_clock->advanceSeconds(ageSeconds);
    }

private slots:
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_log = std::make_unique<NetworkLogCapture>();
        m_nearby = std::make_unique<NearbyDevicesNotifier>();
        m_presence = std::make_unique<NearbyPresence>(*m_nearby, DiscoveryClock(m_clock->function()));
    }
    void cleanup()
    {
        m_presence.reset();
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
        m_presence->registerDevice(desk);
        for (int failure = 1; failure <= 3; ++failure)
            QCOMPARE(m_presence->countFailedCheck("aa"), failure);
        m_clock->advanceSeconds(10);
        m_presence->registerDevice(desk);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_log->lines(), QStringList { "[TCP] Discovered Desk, 192.168.1.5" });
        const PresenceRecord record = *m_presence->presenceOf("aa");
        QCOMPARE(record.lastContact, m_clock->now);
        QCOMPARE(record.lastHeartbeat, m_clock->now);
        QCOMPARE(record.failures, 0);
        QCOMPARE(m_presence->lastSuccessAt("192.168.1.5"), m_clock->now);
    }

    void deviceAtANewAddressMoves()
    {
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_presence->registerDevice(nearbyDevice("192.168.1.7", "bb", "Other"));
        m_presence->registerDevice(nearbyDevice("192.168.1.9", "aa"));

        QCOMPARE(addresses(), QStringList({ "192.168.1.7", "192.168.1.9" }));
        QCOMPARE(m_log->lines().last(), "[TCP] Updated Desk, 192.168.1.5 => 192.168.1.9");
        QCOMPARE(m_presence->lastSuccessAt("192.168.1.5"), std::nullopt);
        QCOMPARE(m_presence->lastSuccessAt("192.168.1.9"), m_clock->now);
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
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_presence->registerDevice(update);
        QCOMPARE(m_log->lines().last(), line);
        QCOMPARE(m_nearby->deviceAt("192.168.1.5"), update);
        QCOMPARE(m_nearby->state().devices.size(), size_t(1));
    }

    void peerNamesCannotForgeLogLines()
    {
        m_presence->registerDevice(
            nearbyDevice("192.168.1.5", "aa", "Evil\n[TCP] Discovered Fake, 10.0.0.1"));
        QCOMPARE(m_log->lines(),
            QStringList { "[TCP] Discovered Evil [TCP] Discovered Fake, 10.0.0.1, 192.168.1.5" });
    }

    void fingerprintLetterCase()
    {
        // Registration compares exactly, so these are two devices; a lookup ignores the case.
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "abcd", "Lower"));
        m_presence->registerDevice(nearbyDevice("192.168.1.6", "ABCD", "Upper"));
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
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "abcd"));
        m_presence->markPending("abcd");
        QSignalSpy cleared(m_presence.get(), &NearbyPresence::pendingCleared);
        m_log->clear();

        QCOMPARE(m_presence->removeDevice(ip, expected), removed);
        QCOMPARE(m_log->lines(), lines);
        QCOMPARE(m_nearby->knowsIp("192.168.1.5"), !removed);
        QCOMPARE(m_presence->presenceOf("abcd").has_value(), !removed);
        QCOMPARE(m_presence->lastSuccessAt("192.168.1.5").has_value(), !removed);
        QCOMPARE(m_presence->pendingFingerprints().contains("abcd"), !removed);
        QCOMPARE(cleared.count(), removed ? 1 : 0);
    }

    // The heartbeat's short re-check waits only while some device is pending.
    void pendingMarksEndWithTheirDevices()
    {
        QSignalSpy cleared(m_presence.get(), &NearbyPresence::pendingCleared);
        m_presence->markPending("aa");
        m_presence->markPending("bb");
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        QCOMPARE(cleared.count(), 0);
        m_presence->registerDevice(nearbyDevice("192.168.1.6", "bb"));
        QCOMPARE(cleared.count(), 1);
        QVERIFY(m_presence->pendingFingerprints().isEmpty());
        // Nothing was pending: nothing to clear.
        m_presence->registerDevice(nearbyDevice("192.168.1.7", "cc"));
        QCOMPARE(cleared.count(), 1);

        m_presence->markPending("cc");
        m_clock->advanceSeconds(601);
        m_presence->removeStaleDevices({ "192.168.1.7" });
        QCOMPARE(cleared.count(), 2);
        QVERIFY(!m_nearby->knowsIp("192.168.1.7"));
        QVERIFY(!m_presence->presenceOf("cc"));
    }

    void clearForgetsDevicesAndBookkeepingOnly()
    {
        m_nearby->setScanning(true);
        m_nearby->setRunningIps({ "192.168.1.2" });
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_presence->markPresence("zz", PresenceSource::udp);
        m_presence->markPending("aa");
        QSignalSpy cleared(m_presence.get(), &NearbyPresence::pendingCleared);
        m_presence->clearDevices();

        QVERIFY(m_nearby->state().devices.empty());
        QVERIFY(m_nearby->state().scanningNow);
        QCOMPARE(m_nearby->state().runningIps, std::set<QString> { "192.168.1.2" });
        QVERIFY(m_presence->presence().isEmpty());
        QVERIFY(m_presence->lastSuccess().isEmpty());
        QVERIFY(m_presence->pendingFingerprints().isEmpty());
        QCOMPARE(cleared.count(), 1);
    }

    // Ages are read from the monotonic clock, which setting the wall clock back or forward does
    // not move; nothing of discovery reads the wall clock.
    void agesFollowTheMonotonicClock()
    {
        const auto before = std::chrono::steady_clock::now();
        const DiscoveryTime read = DiscoveryClock().now();
        NearbyDevicesNotifier nearby;
        const NearbyPresence presence(nearby);
        const DiscoveryTime presenceRead = presence.now();
        const auto after = std::chrono::steady_clock::now();
        QVERIFY(before <= read && read <= presenceRead && presenceRead <= after);
    }

    void markPresenceRecordsEachSource()
    {
        m_presence->markPresence("", PresenceSource::udp);
        QVERIFY(m_presence->presence().isEmpty());
        m_presence->markPresence("aa", PresenceSource::udp);
        const DiscoveryTime udpTime = m_clock->now;
        m_clock->advanceSeconds(5);
        m_presence->markPresence("aa", PresenceSource::mdns);
        const PresenceRecord record = *m_presence->presenceOf("aa");
        QCOMPARE(record.lastUdpSighting, udpTime);
        QCOMPARE(record.lastMdnsSighting, m_clock->now);
        QCOMPARE(record.latestSighting(), m_clock->now);
        QCOMPARE(record.lastContact, std::nullopt);
    }

    void sightingOfAnUnknownPeerSurvivesThePurgeFor300s()
    {
        m_presence->markPresence("stranger", PresenceSource::udp);
        m_presence->registerDevice(nearbyDevice("192.168.1.5", "aa"));
        m_presence->markPresence("aa", PresenceSource::mdns);

        // The purge runs at most every 30 s, on a sighting.
        m_clock->advanceSeconds(300);
        m_presence->markPresence("other", PresenceSource::mdns);
        QVERIFY(m_presence->presenceOf("stranger"));
        m_clock->advanceSeconds(1);
        m_presence->markPresence("other", PresenceSource::mdns);
        QVERIFY2(m_presence->presenceOf("stranger"), "throttled: the last purge was 1 s ago");
        m_clock->advanceSeconds(29);
        m_presence->markPresence("other", PresenceSource::mdns);
        QVERIFY(!m_presence->presenceOf("stranger"));
        // A nearby device keeps its record however old its sighting is.
        QVERIFY(m_presence->presenceOf("aa"));
        QVERIFY(m_presence->presenceOf("other"));
    }

    void purgePresenceIsExactAt300s()
    {
        sightAgo("old", PresenceSource::mdns, 301);
        sightAgo("edge", PresenceSource::udp, 300);
        // A record that was never sighted: only a failed check made it.
        m_presence->countFailedCheck("never");
        m_presence->purgePresence(m_clock->now);
        QVERIFY(m_presence->presenceOf("edge"));
        QVERIFY(!m_presence->presenceOf("old"));
        QVERIFY(!m_presence->presenceOf("never"));
    }

    // A lost mDNS service takes back that sighting only; a UDP one stays, and a fingerprint
    // without a record gets none.
    void forgettingTheMdnsSighting()
    {
        m_presence->markPresence("aa", PresenceSource::udp);
        m_presence->markPresence("aa", PresenceSource::mdns);
        m_presence->forgetMdnsSighting("aa");
        m_presence->forgetMdnsSighting("zz");
        QCOMPARE(m_presence->presenceOf("aa")->lastMdnsSighting, std::nullopt);
        QCOMPARE(m_presence->presenceOf("aa")->lastUdpSighting, m_clock->now);
        QVERIFY(!m_presence->presenceOf("zz"));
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
        const auto at = [&](int seconds) -> std::optional<DiscoveryTime> {
            if (seconds < 0)
                return std::nullopt;
            return m_clock->secondsAgo(seconds);
        };
        if (contact >= 0) {
            // The device was registered at another address, which keeps no last success here.
            m_clock->advanceSeconds(-contact);
            m_presence->registerDevice(nearbyDevice("192.168.1.99", "aa"));
            m_clock->advanceSeconds(contact);
        }
        if (success >= 0) {
            // A registration of another device at the address sets the address's last success.
            m_clock->advanceSeconds(-success);
            m_presence->registerDevice(nearbyDevice("192.168.1.5", "zz"));
            m_clock->advanceSeconds(success);
        }
        // The older sighting first, so that the purge a sighting may run keeps the newer one.
        QList<std::pair<int, PresenceSource>> sightings { { udp, PresenceSource::udp },
            { mdns, PresenceSource::mdns } };
        std::sort(sightings.begin(), sightings.end(), [](auto a, auto b) { return a.first > b.first; });
        for (const auto &[age, source] : sightings) {
            if (age >= 0)
                sightAgo("aa", source, age);
        }
        QCOMPARE(m_presence->lastSeen(device, m_clock->now), at(expected));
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
