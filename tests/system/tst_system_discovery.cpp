#include <memory>

#include "../support/HostProcess.h"

// Two instances of the program's core on two hosts (scripts/lib/two-hosts --bus: network
// namespaces joined by a veth pair, each with its own system bus and Avahi daemon) find each
// other through one discovery channel at a time, with the other two switched off in their
// settings, prove who they are with a hello and an info request, and drop each other when the
// peer leaves (its exit announcement) or vanishes (the heartbeat, sped up by mDNS where mDNS
// runs). Each instance is tests/system/system_peer, which prints what it sees.

namespace {

const QString kHostAIp = QStringLiteral("10.77.0.1");
const QString kHostBIp = QStringLiteral("10.77.0.2");

// One system_peer on one host, killed at the end of its test whatever it is doing.
class PeerProcess : public HostProcess
{
public:
    PeerProcess(const QString &host, const QStringList &channels)
        : HostProcess(host)
    {
        start(QStringList { QStringLiteral(ORVANTA_SYSTEM_PEER), QStringLiteral("--home"), home(),
                  QStringLiteral("--name"), QStringLiteral("Host ") + host.toUpper() }
            + channels);
    }

    ~PeerProcess() { kill(); }

    QString fingerprint() const { return m_fingerprint; }
    void setFingerprint(const QString &fingerprint) { m_fingerprint = fingerprint; }

private:
    QString m_fingerprint;
};

const QString kFingerprint = QStringLiteral("([0-9a-f]{40})");

// Starts the peer and reads its fingerprint from its READY line.
std::unique_ptr<PeerProcess> startPeer(const QString &host, const QStringList &channels)
{
    auto peer = std::make_unique<PeerProcess>(host, channels);
    const QRegularExpressionMatch ready
        = peer->expect(QStringLiteral("READY ") + kFingerprint + QStringLiteral(" 49283"), 30000);
    if (ready.hasMatch())
        peer->setFingerprint(ready.captured(1));
    return peer;
}

QString found(const PeerProcess &peer, const QString &ip)
{
    return QStringLiteral("FOUND %1 %2").arg(peer.fingerprint(), QRegularExpression::escape(ip));
}

QString verified(const PeerProcess &peer, const QString &ip)
{
    return QStringLiteral("VERIFIED %1 %2").arg(peer.fingerprint(), QRegularExpression::escape(ip));
}

QString sighted(const PeerProcess &peer, const QString &channel)
{
    return QStringLiteral("SIGHTED %1 %2").arg(peer.fingerprint(), channel);
}

QString lost(const PeerProcess &peer)
{
    return QStringLiteral("LOST %1").arg(peer.fingerprint());
}

} // namespace

class TestSystemDiscovery : public QObject
{
    Q_OBJECT

    // Starts a peer on host a, then one on host b, with the same channels; true once each has
    // told its fingerprint (b is not started when a has not).
    static bool startBoth(
        const QStringList &channels, std::unique_ptr<PeerProcess> &a, std::unique_ptr<PeerProcess> &b)
    {
        a = startPeer(QStringLiteral("a"), channels);
        if (a->fingerprint().isEmpty())
            return false;
        b = startPeer(QStringLiteral("b"), channels);
        return !b->fingerprint().isEmpty();
    }

    // Once each side lists the other, each greets and asks the other as that peer.
    void verifyBothWays(PeerProcess &a, PeerProcess &b)
    {
        a.send("verify");
        b.send("verify");
        QVERIFY(a.expect(verified(b, kHostBIp), 20000).hasMatch());
        QVERIFY(b.expect(verified(a, kHostAIp), 20000).hasMatch());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("ORVANTA_HOST_A_PID"))
            QSKIP("needs two hosts: run it through scripts/lib/two-hosts --bus");
    }

    // Announcements alone: the later instance's announcement reaches the earlier one, whose
    // hello registers both sides. Quitting sends the exit announcement, which drops the peer at
    // once.
    void udpAnnouncementsAlone()
    {
        const QStringList channels { "--udp", "on", "--mdns", "off", "--scan", "off" };
        std::unique_ptr<PeerProcess> a, b;
        QVERIFY(startBoth(channels, a, b));

        QVERIFY(a->expect(found(*b, kHostBIp), 20000).hasMatch());
        QVERIFY(b->expect(found(*a, kHostAIp), 20000).hasMatch());
        // The later instance's announcement reached the earlier one.
        QVERIFY(a->expect(sighted(*b, QStringLiteral("udp")), 20000).hasMatch());
        verifyBothWays(*a, *b);

        b->send("quit");
        QVERIFY(b->waitForExit(10000));
        QCOMPARE(b->exitStatus(), QProcess::NormalExit);
        QCOMPARE(b->exitCode(), 0);
        QVERIFY(a->expect(lost(*b), 20000).hasMatch());
    }

    // The in-app network log is read for the first time only after both channels found the
    // peer, and still holds every line from the start: the advertisement and the listener of the
    // first seconds, the announcements heard and the hellos exchanged.
    void networkLogHoldsTheLinesFromTheStart()
    {
        const QStringList channels { "--udp", "on", "--mdns", "on", "--scan", "off" };
        std::unique_ptr<PeerProcess> a, b;
        QVERIFY(startBoth(channels, a, b));
        QVERIFY(a->expect(found(*b, kHostBIp), 20000).hasMatch());
        QVERIFY(b->expect(found(*a, kHostAIp), 20000).hasMatch());
        QVERIFY(a->saw(sighted(*b, QStringLiteral("udp")))
            || a->expect(sighted(*b, QStringLiteral("udp")), 20000).hasMatch());
        QVERIFY(a->saw(sighted(*b, QStringLiteral("mdns")))
            || a->expect(sighted(*b, QStringLiteral("mdns")), 20000).hasMatch());
        verifyBothWays(*a, *b);

        a->send("netlog");
        QVERIFY(a->expect(QStringLiteral("NETLOG END [0-9]+"), 10000).hasMatch());
        const QString bIp = QRegularExpression::escape(kHostBIp);
        for (const QString &line : {
                 QStringLiteral(R"(NETLOG \[mDNS\] Advertising "Host A" on .*)"),
                 QStringLiteral(R"(NETLOG \[mDNS\] Browsing .*)"),
                 QStringLiteral(R"(NETLOG \[UDP\] .* multicast listener on .*)"),
                 QStringLiteral(R"(NETLOG \[UDP\] Announcement from %1, port 49283)").arg(bIp),
                 QStringLiteral(R"(NETLOG \[TCP\] Sending /HELLO to %1)").arg(bIp),
             })
            QVERIFY2(a->saw(line), qPrintable(line));
    }

    // mDNS alone: each browses the other's service and greets it. A peer that vanishes without
    // a word loses its service; the heartbeat then asks it at once and drops it.
    void mdnsAlone()
    {
        const QStringList channels { "--udp", "off", "--mdns", "on", "--scan", "off" };
        std::unique_ptr<PeerProcess> a, b;
        QVERIFY(startBoth(channels, a, b));

        QVERIFY(a->expect(found(*b, kHostBIp), 20000).hasMatch());
        QVERIFY(b->expect(found(*a, kHostAIp), 20000).hasMatch());
        // Whichever hello came first registered both sides; each also sees the other's service.
        QVERIFY(a->expect(sighted(*b, QStringLiteral("mdns")), 20000).hasMatch());
        QVERIFY(b->expect(sighted(*a, QStringLiteral("mdns")), 20000).hasMatch());
        verifyBothWays(*a, *b);

        b->kill();
        QVERIFY(a->expect(lost(*b), 20000).hasMatch());
    }

    // A subnet scan alone: nothing is found until the scans run (the start's scan is the quick
    // form, which sweeps no subnet); each finds the other at its address on the link. A peer
    // that vanishes is dropped by the heartbeat's first check that finds it due (within 45 s of
    // its last contact).
    void subnetScanAlone()
    {
        const QStringList channels { "--udp", "off", "--mdns", "off", "--scan", "on" };
        std::unique_ptr<PeerProcess> a, b;
        QVERIFY(startBoth(channels, a, b));
        // The start's quick scan has run its course and found nobody.
        QVERIFY(a->expect(QStringLiteral("STARTED"), 30000).hasMatch());
        QVERIFY(b->expect(QStringLiteral("STARTED"), 30000).hasMatch());
        QVERIFY(!a->saw(QStringLiteral("FOUND .*")));
        QVERIFY(!b->saw(QStringLiteral("FOUND .*")));

        a->send("scan");
        b->send("scan");
        QVERIFY(a->expect(found(*b, kHostBIp), 30000).hasMatch());
        QVERIFY(b->expect(found(*a, kHostAIp), 30000).hasMatch());
        verifyBothWays(*a, *b);
        QVERIFY(!a->saw(QStringLiteral("SIGHTED .*")));
        QVERIFY(!b->saw(QStringLiteral("SIGHTED .*")));

        b->kill();
        QVERIFY(a->expect(lost(*b), 50000).hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestSystemDiscovery)
#include "tst_system_discovery.moc"
