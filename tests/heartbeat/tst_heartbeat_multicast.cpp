// UDP multicast announcements between this test's namespace and a neighbour namespace on two veth
// links: what the listener makes of each datagram form, the 10 s gap and the burst of 3 (counted
// by a listener on the neighbour, since our own datagrams are not looped back), the settings that
// choose group and port, the interfaces used, and the listener's start and stop.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include "../devices/DevicesTestSupport.h"
#include "NeighbourNamespace.h"
#include "TestInstance.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/DeviceChecks.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/multicast/MulticastSocket.h"

namespace {

const QString kGroup = QStringLiteral("224.0.0.192");
const QString kHereIp = QStringLiteral("10.77.9.1");
const QString kNeighbourIp = QStringLiteral("10.77.9.2");
const QString kNeighbourPublicIp = QStringLiteral("198.51.100.7");
const QString kCarolFingerprint = QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00");
// A device registered at the address outside the private blocks (as a scan of a routed range
// might have left it): announcements from there must not touch it either.
const QString kDaveFingerprint = QStringLiteral("da7eda7eda7eda7eda7eda7eda7eda7eda7eda7e");
constexpr quint16 kSettingsPort = 49283;

// A multicast listener on the neighbour that notes what it hears and when.
class NeighbourEar
{
public:
    struct Heard
    {
        QByteArray payload;
        QString sender;
        int interfaceIndex;
        qint64 atMs;
        int hopLimit;
    };

    NeighbourEar(
        NeighbourNamespace &neighbour, const QString &group, quint16 port, const QStringList &interfaces)
    {
        m_clock.start();
        neighbour.inside([&] {
            QList<QNetworkInterface> links;
            for (const QString &name : interfaces)
                links.append(QNetworkInterface::interfaceFromName(name));
            m_bound = m_socket.bind(port) && m_socket.joinGroup(QHostAddress(group), links) == links.size();
        });
        QObject::connect(
            &m_socket, &MulticastSocket::datagramReceived, [this](const QNetworkDatagram &datagram) {
                bool ok = false;
                const QString sender = QHostAddress(datagram.senderAddress().toIPv4Address(&ok)).toString();
                heard.append({ datagram.data(), sender, int(datagram.interfaceIndex()), m_clock.elapsed(),
                    datagram.hopLimit() });
            });
    }
    bool isBound() const { return m_bound; }
    QList<QByteArray> payloads() const
    {
        QList<QByteArray> list;
        for (const Heard &h : heard)
            list.append(h.payload);
        return list;
    }

    QList<Heard> heard;

private:
    MulticastSocket m_socket;
    QElapsedTimer m_clock;
    bool m_bound = false;
};

} // namespace

class TestMulticast : public QObject
{
    Q_OBJECT

    std::unique_ptr<NeighbourNamespace> m_neighbour;
    std::unique_ptr<TestInstance> m_alice;
    // A peer whose server answers hellos on this namespace's link address.
    std::unique_ptr<TestInstance> m_bob;
    NetworkLogNotifier m_log { &processNetworkLog() };
    ManualClock m_clock;
    std::unique_ptr<MulticastDiscovery> m_multicast;
    // Sends from the neighbour's link address, and from an address outside every private block.
    std::unique_ptr<QUdpSocket> m_neighbourSender;
    std::unique_ptr<QUdpSocket> m_publicSender;

    AppContainer &alice() { return m_alice->container(); }
    AppContainer &bob() { return m_bob->container(); }
    NearbyDevicesNotifier &aliceNearby() { return alice().nearbyDevices(); }
    NearbyPresence &alicePresence() { return alice().nearbyPresence(); }

    QStringList linesTagged(QLatin1String tag) const
    {
        QStringList lines;
        for (const LogEntry &entry : m_log.state()) {
            if (entry.log.startsWith(tag))
                lines.append(entry.log);
        }
        return lines;
    }
    QStringList udpLines() const { return linesTagged(QLatin1String("[UDP] ")); }

    void sendFrom(QUdpSocket &socket, const QByteArray &payload)
    {
        // The neighbour routes the multicast block to hbm1; the source is the address the
        // socket is bound to.
        QNetworkDatagram datagram(payload, QHostAddress(kGroup), kSettingsPort);
        QCOMPARE(socket.writeDatagram(datagram), payload.size());
    }

    // Announcements are handled in the order they come: once a marker datagram sent after the
    // others has been handled, so have they.
    void waitUntilHandled()
    {
        sendFrom(*m_neighbourSender, "K10|marker|x");
        const QString marker
            = QStringLiteral("[UDP] Announcement from %1 with invalid port x").arg(kNeighbourIp);
        QTRY_VERIFY(udpLines().contains(marker));
        m_log.setState([&] {
            QList<LogEntry> entries = m_log.state();
            entries.removeIf([&](const LogEntry &entry) { return entry.log == marker; });
            return entries;
        }());
    }

    void announce(MulticastDiscovery::AnnouncementFlags flags)
    {
        waitForTask(m_multicast->sendAnnouncement(flags));
    }

    // A marker sent over the same link after the announcements: once the neighbour has heard
    // it, it has heard everything sent before.
    void sendMarkerAndWait(NeighbourEar &ear)
    {
        MulticastSocket marker;
        QVERIFY(marker.bind(0));
        QVERIFY(marker.send("marker", QHostAddress(kGroup), kSettingsPort,
            QNetworkInterface::interfaceFromName(QStringLiteral("hbm0")).index()));
        QTRY_VERIFY(!ear.heard.isEmpty() && ear.heard.last().payload == "marker");
        ear.heard.removeLast();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_neighbour = std::make_unique<NeighbourNamespace>();
        QVERIFY(m_neighbour->addLink(QStringLiteral("hbm0"), kHereIp, QStringLiteral("hbm1"), kNeighbourIp));
        QVERIFY(m_neighbour->addLink(QStringLiteral("hbn0"), QStringLiteral("10.77.10.1"),
            QStringLiteral("hbn1"), QStringLiteral("10.77.10.2")));
        // An address no announcement may make us contact, routed back so nothing filters it.
        QVERIFY(m_neighbour->run(QStringLiteral("ip addr add %1/32 dev hbm1").arg(kNeighbourPublicIp)));
        QVERIFY(
            NeighbourNamespace::here(QStringLiteral("ip route add %1/32 dev hbm0").arg(kNeighbourPublicIp)));

        m_neighbourSender = std::make_unique<QUdpSocket>();
        m_publicSender = std::make_unique<QUdpSocket>();
        m_neighbour->inside([&] {
            QVERIFY(m_neighbourSender->bind(QHostAddress(kNeighbourIp), 0));
            QVERIFY(m_publicSender->bind(QHostAddress(kNeighbourPublicIp), 0));
        });

        m_alice
            = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Alice") });
        QVERIFY(m_alice->startServer());
        m_bob = std::make_unique<TestInstance>(TestInstanceOptions { .deviceName = QStringLiteral("Bob") });
        QVERIFY(m_bob->startServer());
        m_log.clear();
    }

    void cleanupTestCase()
    {
        m_multicast.reset();
        m_alice->stopServer();
        m_bob->stopServer();
        m_bob.reset();
        m_alice.reset();
        m_neighbourSender.reset();
        m_publicSender.reset();
        m_neighbour.reset();
    }

    void init()
    {
        m_clock = ManualClock();
        m_multicast = std::make_unique<MulticastDiscovery>(
            MulticastDiscoveryParts {
                .settings = alice().settings(),
                .security = alice().security(),
                .server = alice().server(),
                .presence = alicePresence(),
                .checks = alice().deviceChecks(),
            },
            DiscoveryClock(m_clock.function()));
        alicePresence().clearDevices();
        m_log.clear();
    }

    void cleanup()
    {
        m_multicast.reset();
        alice().settings().setMulticastGroup(kGroup);
        alice().settings().setMulticastPort(std::nullopt);
        if (!m_alice->port())
            QVERIFY(m_alice->startServer());
    }

    void datagramFormsReadByTheListener_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("fromPublicAddress");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("carolStays");
        const QString from = kNeighbourIp;
        const QByteArray carol = kCarolFingerprint.toLatin1();
        QTest::newRow("our own fingerprint")
            << QByteArray("K10|<own>|49283") << false << QStringList() << true;
        QTest::newRow("two fields") << QByteArray("K10|" + carol) << false << QStringList() << true;
        QTest::newRow("version without K")
            << QByteArray("X10|" + carol + "|49283") << false << QStringList() << true;
        QTest::newRow("not UTF-8") << QByteArray("K10|" + carol + "|4928\xff") << false << QStringList()
                                   << true;
        QTest::newRow("overlong UTF-8") << QByteArray("K10|\xc0\xbc|49283") << false << QStringList() << true;
        for (const char *port : { "0", "65536", "EXIT", "", "+80", "-1", "80 " }) {
            QTest::addRow("invalid port '%s'", port)
                << QByteArray("K10|" + carol + "|" + port) << false
                << QStringList { QStringLiteral("[UDP] Announcement from %1 with invalid port %2")
                                     .arg(from, QLatin1String(port)) }
                << true;
        }
        QTest::newRow("exit with another fingerprint")
            << QByteArray("K10|0123456789|exit") << false
            << QStringList { QStringLiteral(
                   "[UDP] Ignored exit announcement from %1 with mismatched fingerprint")
                                 .arg(from) }
            << true;
        QTest::newRow("exit, fingerprint in upper case")
            << QByteArray("K10|" + carol.toUpper() + "|exit") << false
            << QStringList { QStringLiteral("[UDP] Exit announcement from %1").arg(from) } << false;
        QTest::newRow("exit with a fourth field")
            << QByteArray("K11|" + carol + "|exit|later") << false
            << QStringList { QStringLiteral("[UDP] Exit announcement from %1").arg(from) } << false;
        QTest::newRow("exit from an address outside the private blocks")
            << QByteArray("K10|" + kDaveFingerprint.toLatin1() + "|exit") << true << QStringList() << true;
        QTest::newRow("announcement from an address outside the private blocks")
            << QByteArray("K10|" + carol + "|49283") << true << QStringList() << true;
        QTest::newRow("accepted, any version beginning with K, a fourth field ignored")
            << QByteArray("K99|" + carol + "|65535|more") << false
            << QStringList { QStringLiteral("[UDP] Announcement from %1, port 65535").arg(from) } << true;
    }
    void datagramFormsReadByTheListener()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, fromPublicAddress);
        QFETCH(QStringList, lines);
        QFETCH(bool, carolStays);
        payload.replace("<own>", m_alice->fingerprint().toLatin1());
        waitForTask(m_multicast->startListener());
        QVERIFY(m_multicast->isListening());
        alicePresence().registerDevice(
            nearbyDevice(kNeighbourIp, kCarolFingerprint, QStringLiteral("Carol")));
        alicePresence().registerDevice(
            nearbyDevice(kNeighbourPublicIp, kDaveFingerprint, QStringLiteral("Dave")));
        m_log.clear();

        sendFrom(fromPublicAddress ? *m_publicSender : *m_neighbourSender, payload);
        waitUntilHandled();
        QCOMPARE(udpLines(), lines);
        QCOMPARE(aliceNearby().knowsIp(kNeighbourIp), carolStays);
        QVERIFY(aliceNearby().knowsIp(kNeighbourPublicIp));
        // An accepted announcement is greeted; nothing answers on the neighbour, so the hello
        // fails and no sighting counts.
        if (!lines.filter(QStringLiteral(", port ")).isEmpty())
            QTRY_VERIFY(
                !linesTagged(QLatin1String("[TCP] Failed /HELLO to ")).filter(kNeighbourIp).isEmpty());
        else
            QCOMPARE(linesTagged(QLatin1String("[TCP] Sending /HELLO")), QStringList());
        const std::optional<PresenceRecord> record = alicePresence().presenceOf(kCarolFingerprint);
        QVERIFY(!record || !record->lastUdpSighting);
    }

    // Bob's announcement as it would come from Bob on this namespace's link address (sent with
    // loopback on, so the link hands it back here): Alice says hello to Bob's server there.
    void anAnnouncementCountsOnceItsHelloSucceeded_data()
    {
        QTest::addColumn<bool>("bobsFingerprint");
        QTest::newRow("the fingerprint of the server that answers") << true;
        QTest::newRow("a fingerprint the server there does not have") << false;
    }
    void anAnnouncementCountsOnceItsHelloSucceeded()
    {
        QFETCH(bool, bobsFingerprint);
        waitForTask(m_multicast->startListener());
        bob().nearbyPresence().clearDevices();
        const QString announced = bobsFingerprint
            ? m_bob->fingerprint()
            : QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        MulticastSocket sender;
        QVERIFY(sender.bind(0));
        const QByteArray payload = "K10|" + announced.toLatin1() + "|" + QByteArray::number(m_bob->port());
        QVERIFY(sender.send(payload, QHostAddress(kGroup), kSettingsPort,
            QNetworkInterface::interfaceFromName(QStringLiteral("hbm0")).index()));

        const QString line
            = QStringLiteral("[UDP] Announcement from %1, port %2").arg(kHereIp).arg(m_bob->port());
        QTRY_VERIFY(udpLines().contains(line));
        if (bobsFingerprint) {
            // Both sides know each other, and only now does the sighting count.
            QTRY_VERIFY(alicePresence().presenceOf(announced)
                && alicePresence().presenceOf(announced)->lastUdpSighting);
            const std::optional<Device> seen = aliceNearby().deviceAt(kHereIp);
            QVERIFY(seen);
            QCOMPARE(seen->fingerprint, m_bob->fingerprint());
            QCOMPARE(seen->alias, QStringLiteral("Bob"));
            QCOMPARE(seen->port, m_bob->port());
            const std::optional<Device> seenByBob
                = bob().nearbyDevices().deviceByFingerprint(m_alice->fingerprint());
            QVERIFY(seenByBob);
            QCOMPARE(seenByBob->ip, kHereIp);
            QCOMPARE(seenByBob->port, m_alice->port());
        } else {
            QTRY_VERIFY(!linesTagged(QLatin1String("[TCP] "))
                             .filter(kHereIp)
                             .filter(QRegularExpression(QStringLiteral("Failed|mismatch")))
                             .isEmpty());
            QVERIFY(!aliceNearby().knowsIp(kHereIp));
            QVERIFY(!alicePresence().presenceOf(announced));
        }
    }

    void announcementsAreIgnoredWhileNoServerRuns()
    {
        waitForTask(m_multicast->startListener());
        alicePresence().registerDevice(
            nearbyDevice(kNeighbourIp, kCarolFingerprint, QStringLiteral("Carol")));
        m_alice->stopServer();
        m_log.clear();
        sendFrom(*m_neighbourSender, QByteArray("K10|") + kCarolFingerprint.toLatin1() + "|exit");
        sendFrom(*m_neighbourSender, QByteArray("K10|") + kCarolFingerprint.toLatin1() + "|49283");
        sendFrom(*m_neighbourSender, "K10|abc|0");
        QTest::qWait(300);
        QCOMPARE(udpLines(), QStringList());
        QVERIFY(aliceNearby().knowsIp(kNeighbourIp));
    }

    void whatGoesOut_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("present") << false;
        QTest::newRow("leaving") << true;
    }
    void whatGoesOut()
    {
        QFETCH(bool, exit);
        NeighbourEar ear(*m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1") });
        QVERIFY(ear.isBound());
        announce({ .force = true, .exit = exit });
        QTRY_COMPARE(ear.heard.size(), 1);
        const QByteArray expected = QByteArray("K10|") + m_alice->fingerprint().toLatin1() + "|"
            + (exit ? QByteArray("exit") : QByteArray::number(m_alice->port()));
        QCOMPARE(ear.heard[0].payload, expected);
        QCOMPARE(m_multicast->announcementPayload(exit), expected);
        QCOMPARE(ear.heard[0].sender, kHereIp);
        // Time-to-live 1: no router passes it on.
        QCOMPARE(ear.heard[0].hopLimit, 1);
        QCOMPARE(udpLines(),
            QStringList { exit ? QStringLiteral("[UDP] Sending exit announcement to 224.0.0.192")
                               : QStringLiteral("[UDP] Announcement of this device to 224.0.0.192") });
    }

    // Two announcements, the second `gap` seconds after the first; how many datagrams each sent.
    void gapAndBurst_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<int>("secondCount");
        QTest::newRow("unforced 4 s after one sent: nothing") << "plain" << 4 << "plain" << 1 << 0;
        QTest::newRow("unforced 9.9 s after: nothing") << "plain" << -9900 << "plain" << 1 << 0;
        QTest::newRow("unforced 10 s after") << "plain" << 10 << "plain" << 1 << 1;
        QTest::newRow("forced 4 s after") << "plain" << 4 << "forced" << 1 << 1;
        QTest::newRow("exit right after") << "plain" << 0 << "exit" << 1 << 1;
        QTest::newRow("burst, then unforced 4 s after") << "burst" << 4 << "plain" << 3 << 0;
        QTest::newRow("burst, then a forced burst 4 s after") << "burst" << 4 << "forced burst" << 3 << 3;
        QTest::newRow("a burst that is an exit is one datagram")
            << "exit burst" << 0 << "exit burst" << 1 << 1;
        QTest::newRow("after an exit nothing waits") << "exit" << 0 << "plain" << 1 << 1;
        QTest::newRow("a clock set back does not silence us") << "plain" << -3600'000 << "plain" << 1 << 1;
    }
    void gapAndBurst()
    {
        QFETCH(QString, first);
        QFETCH(int, gap);
        QFETCH(QString, second);
        QFETCH(int, firstCount);
        QFETCH(int, secondCount);
        auto flags = [](const QString &kind) {
            return MulticastDiscovery::AnnouncementFlags { .force = kind.contains(QLatin1String("forced")),
                .exit = kind.contains(QLatin1String("exit")),
                .burst = kind.contains(QLatin1String("burst")) };
        };
        NeighbourEar ear(*m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1") });
        QVERIFY(ear.isBound());
        announce(flags(first));
        sendMarkerAndWait(ear);
        QCOMPARE(ear.heard.size(), firstCount);
        // A positive gap is in seconds, a negative one the milliseconds of a gap (back in time
        // for an hour).
        if (gap == -3600'000)
            m_clock.now += std::chrono::milliseconds(gap);
        else if (gap < 0)
            m_clock.now += std::chrono::milliseconds(-gap);
        else
            m_clock.advanceSeconds(gap);
        announce(flags(second));
        sendMarkerAndWait(ear);
        QCOMPARE(ear.heard.size(), firstCount + secondCount);
    }

    void aBurstIsThreeDatagrams120msApart()
    {
        NeighbourEar ear(*m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1") });
        QElapsedTimer took;
        took.start();
        announce({ .burst = true });
        QVERIFY(took.elapsed() >= 2 * 120);
        QTRY_COMPARE(ear.heard.size(), 3);
        QCOMPARE(ear.heard[0].payload, ear.heard[2].payload);
        const qint64 firstGap = ear.heard[1].atMs - ear.heard[0].atMs;
        const qint64 secondGap = ear.heard[2].atMs - ear.heard[1].atMs;
        QVERIFY2(firstGap >= 100 && secondGap >= 100,
            qPrintable(QStringLiteral("%1 %2").arg(firstGap).arg(secondGap)));
        QVERIFY2(ear.heard[2].atMs - ear.heard[0].atMs < 600, "a burst ends within moments");
        QCOMPARE(udpLines().count(QStringLiteral("[UDP] Announcement of this device to 224.0.0.192")), 1);
    }

    void anExitDoesNotMoveTheGap()
    {
        QVERIFY(!m_multicast->lastAnnouncement());
        announce({ .exit = true });
        QVERIFY(!m_multicast->lastAnnouncement());
        announce({});
        QCOMPARE(m_multicast->lastAnnouncement(), std::optional(m_clock.now));
        m_clock.advanceSeconds(1);
        announce({ .exit = true });
        QCOMPARE(m_multicast->lastAnnouncement(), std::optional(m_clock.now - std::chrono::seconds(1)));
    }

    void noPresenceWithoutAServerButAnExitAllTheSame()
    {
        NeighbourEar ear(*m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1") });
        m_alice->stopServer();
        announce({ .force = true, .burst = true });
        announce({ .exit = true });
        QTRY_COMPARE_WITH_TIMEOUT(ear.heard.size(), 1, 20000);
        // The rest of a burst, had one begun, would follow within its spacing.
        QTest::qWait(int(MulticastDiscovery::kBurstCount * MulticastDiscovery::kBurstSpacing.count()));
        QCOMPARE(ear.payloads(),
            QList<QByteArray> { QByteArray("K10|") + m_alice->fingerprint().toLatin1() + "|exit" });
    }

    void groupAndPortFromTheSettings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("multicastPort");
        QTest::addColumn<int>("heardOnPort");
        QTest::newRow("defaults: the server port setting") << kGroup << 0 << int(kSettingsPort);
        QTest::newRow("a multicast port of its own") << kGroup << 47123 << 47123;
        QTest::newRow("another group") << QStringLiteral("239.255.0.77") << 0 << int(kSettingsPort);
    }
    void groupAndPortFromTheSettings()
    {
        QFETCH(QString, group);
        QFETCH(int, multicastPort);
        QFETCH(int, heardOnPort);
        alice().settings().setMulticastGroup(group);
        alice().settings().setMulticastPort(
            multicastPort ? std::optional<qint64>(multicastPort) : std::nullopt);
        NeighbourEar ear(*m_neighbour, group, quint16(heardOnPort), { QStringLiteral("hbm1") });
        announce({ .force = true });
        QTRY_COMPARE(ear.heard.size(), 1);
        // The listener takes the same port.
        waitForTask(m_multicast->startListener());
        QCOMPARE(m_multicast->listenerPort(), quint16(heardOnPort));
        QVERIFY(m_multicast->hasJoinedAny());
    }

    void everyUsableLinkHearsUs()
    {
        NeighbourEar ear(
            *m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1"), QStringLiteral("hbn1") });
        QVERIFY(ear.isBound());
        announce({ .force = true });
        QTRY_COMPARE(ear.heard.size(), 2);
        QSet<int> links;
        QSet<QString> senders;
        for (const NeighbourEar::Heard &heard : ear.heard) {
            links.insert(heard.interfaceIndex);
            senders.insert(heard.sender);
        }
        QCOMPARE(links.size(), 2);
        QCOMPARE(senders, (QSet<QString> { kHereIp, QStringLiteral("10.77.10.1") }));
    }

    void interfacesThatTakePart()
    {
        // Apple's peer-to-peer links, a link that is down and loopback never take part.
        for (const char *name : { "awdl0", "llw0", "hbdown0" }) {
            QVERIFY(NeighbourNamespace::here(
                QStringLiteral("ip link add %1 type veth peer name %1p").arg(QLatin1String(name))));
            QVERIFY(NeighbourNamespace::here(
                QStringLiteral("ip link set %1 multicast on").arg(QLatin1String(name))));
        }
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip addr add 10.77.11.1/24 dev awdl0")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip addr add 10.77.12.1/24 dev llw0")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip addr add 10.77.13.1/24 dev hbdown0")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral(
            "ip link set awdl0p up && ip link set awdl0 up && ip link set llw0p up && ip link set llw0 up")));
        auto names = [this] {
            QStringList list;
            for (const QNetworkInterface &interface : m_multicast->cachedNetworkInterfaces())
                list.append(interface.name());
            list.sort();
            return list;
        };
        const QStringList expected { QStringLiteral("hbm0"), QStringLiteral("hbn0") };
        QCOMPARE(names(), expected);

        // A link that comes up now is seen once the list is 5 s old, or forgotten.
        QVERIFY(
            NeighbourNamespace::here(QStringLiteral("ip link set hbdown0p up && ip link set hbdown0 up")));
        m_clock.advanceSeconds(4);
        QCOMPARE(names(), expected);
        m_clock.advanceSeconds(1);
        QCOMPARE(names(),
            (QStringList { QStringLiteral("hbdown0"), QStringLiteral("hbm0"), QStringLiteral("hbn0") }));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link set hbdown0 down")));
        QCOMPARE(names().size(), 3);
        m_multicast->forgetInterfaces();
        QCOMPARE(names(), expected);
        for (const char *name : { "awdl0", "llw0", "hbdown0" })
            QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link del %1").arg(QLatin1String(name))));
    }

    // A link that went down after the list was made: each announcement names it in one line, and
    // the other links still hear it.
    void aFailingLinkIsNamedOnceAnAnnouncement()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link add hbfail0 type veth peer name hbfail0p")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link set hbfail0 multicast on")));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip addr add 10.77.14.1/24 dev hbfail0")));
        QVERIFY(
            NeighbourNamespace::here(QStringLiteral("ip link set hbfail0p up && ip link set hbfail0 up")));
        m_multicast->forgetInterfaces();
        QCOMPARE(m_multicast->cachedNetworkInterfaces().size(), 3);
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link set hbfail0 down")));

        NeighbourEar ear(
            *m_neighbour, kGroup, kSettingsPort, { QStringLiteral("hbm1"), QStringLiteral("hbn1") });
        QVERIFY(ear.isBound());
        announce({ .force = true });
        announce({ .force = true });
        QTRY_COMPARE(ear.heard.size(), 4);
        const QStringList lines = udpLines();
        QCOMPARE(lines.count(QStringLiteral("[UDP] Announcement of this device to 224.0.0.192")), 2);
        const QStringList failures = lines.filter(QStringLiteral("[UDP] Cannot send to 224.0.0.192 port "));
        QCOMPARE(failures.size(), 2);
        for (const QString &line : failures)
            QVERIFY2(line.contains(QStringLiteral(" on hbfail0: ")), qPrintable(line));
        QVERIFY(NeighbourNamespace::here(QStringLiteral("ip link del hbfail0")));
        m_multicast->forgetInterfaces();
    }

    void listenerStartsRestartsAndStops()
    {
        QVERIFY(!waitForTask(m_multicast->stopListener()));
        waitForTask(m_multicast->startListener());
        QVERIFY(m_multicast->isListening());
        QVERIFY(m_multicast->hasJoinedAny());
        waitForTask(m_multicast->startListener());
        QCOMPARE(udpLines(),
            (QStringList { QStringLiteral("[UDP] Starting multicast listener on 49283"),
                QStringLiteral("[UDP] Restarting multicast listener on 49283") }));
        QVERIFY(waitForTask(m_multicast->stopListener()));
        QVERIFY(!m_multicast->isListening());
        QVERIFY(!m_multicast->hasJoinedAny());
        QVERIFY(!waitForTask(m_multicast->stopListener()));
        // A stopped listener hears nothing.
        alicePresence().registerDevice(
            nearbyDevice(kNeighbourIp, kCarolFingerprint, QStringLiteral("Carol")));
        sendFrom(*m_neighbourSender, QByteArray("K10|") + kCarolFingerprint.toLatin1() + "|exit");
        QTest::qWait(200);
        QVERIFY(aliceNearby().knowsIp(kNeighbourIp));
    }

    void aBadGroupJoinsNothingAndSendsNothing()
    {
        // Each failed join is one line, the one named for it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Cannot join")));
        alice().settings().setMulticastGroup(QStringLiteral("not-a-group"));
        for (const char *name : { "hbm0", "hbn0" }) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("^Failed to join multicast on %1\n").arg(QLatin1String(name))));
        }
        QTest::ignoreMessage(QtWarningMsg, "No network interfaces joined multicast group not-a-group");
        waitForTask(m_multicast->startListener());
        // The listener opens all the same, and hears nothing.
        QVERIFY(m_multicast->isListening());
        QVERIFY(!m_multicast->hasJoinedAny());

        for (const char *name : { "hbm0", "hbn0" }) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("^Failed to join multicast on %1\n").arg(QLatin1String(name))));
        }
        // The group was reported with the listener; the announcement's socket finds no interface
        // either and says nothing more.
        QTest::failOnWarning("No network interfaces joined multicast group not-a-group");
        m_log.clear();
        announce({ .force = true });
        QCOMPARE(udpLines(),
            (QStringList { QStringLiteral("[UDP] Announcement of this device to not-a-group"),
                QStringLiteral("[UDP] Invalid multicast group not-a-group") }));
        // It failed before it went out, so it does not count for the gap.
        QVERIFY(!m_multicast->lastAnnouncement());
    }

    void aPortInUseLeavesNoListener()
    {
        QUdpSocket squatter;
        QVERIFY(squatter.bind(QHostAddress::AnyIPv4, kSettingsPort, QUdpSocket::DontShareAddress));
        // One line for the fault, the one named for it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!Failed to bind socket\n)")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to bind socket\n")));
        waitForTask(m_multicast->startListener());
        QVERIFY(!m_multicast->isListening());
        QCOMPARE(udpLines(), QStringList());
        // Not stuck in a start: a stop returns at once.
        QVERIFY(!waitForTask(m_multicast->stopListener()));
    }
};

QTEST_GUILESS_MAIN(TestMulticast)
#include "tst_heartbeat_multicast.moc"
