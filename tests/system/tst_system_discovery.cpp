#include <memory>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Two instances of the program's core on two hosts (scripts/lib/two-hosts --bus: network
// namespaces joined by a veth pair, each with its own system bus and Avahi daemon) find each
// other through one discovery channel at a time, with the other two switched off in their
// settings, prove who they are with a hello and an info request, and drop each other when the
// peer leaves (its exit announcement) or vanishes (the heartbeat, sped up by mDNS where mDNS
// runs). Each instance is tests/system/system_peer, which prints what it sees.

namespace {

const QString kHostAIp = QStringLiteral("10.77.0.1");
const QString kHostBIp = QStringLiteral("10.77.0.2");

// One system_peer on one host, read line by line.
class PeerProcess
{
public:
    PeerProcess(const QString &host, const QStringList &channels)
        : m_host(host)
    {
        m_process.setProgram(
            qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/on-host"));
        m_process.setArguments(
            QStringList { host, QStringLiteral(ORVANTA_SYSTEM_PEER), QStringLiteral("--home"), m_home.path(),
                QStringLiteral("--name"), QStringLiteral("Host ") + host.toUpper() }
            + channels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_output += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_output.indexOf('\n')) >= 0) {
                m_lines.append(QString::fromUtf8(m_output.left(end)));
                m_output.remove(0, end + 1);
            }
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
            [this] { m_log += m_process.readAllStandardError(); });
        m_process.start();
    }

    ~PeerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The first line at or after the read position that matches; the position moves past it.
    // Fails the test (with the peer's log) when none comes in time.
    QRegularExpressionMatch expect(const QString &pattern, int timeoutMs)
    {
        const QRegularExpression expression(QStringLiteral("^") + pattern + QStringLiteral("$"));
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            for (; m_next < m_lines.size(); ++m_next) {
                const QRegularExpressionMatch match = expression.match(m_lines[m_next]);
                if (match.hasMatch()) {
                    ++m_next;
                    return match;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                break;
            QTest::qWait(50);
        }
        dump();
        return {};
    }

    // Whether a line that matches arrived so far (the read position stays).
    bool saw(const QString &pattern) const
    {
        const QRegularExpression expression(QStringLiteral("^") + pattern + QStringLiteral("$"));
        for (const QString &line : m_lines) {
            if (expression.match(line).hasMatch())
                return true;
        }
        return false;
    }

    void send(const QByteArray &command) { m_process.write(command + '\n'); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QString fingerprint() const { return m_fingerprint; }
    void setFingerprint(const QString &fingerprint) { m_fingerprint = fingerprint; }

    void dump() const
    {
        qWarning().noquote() << "--- host" << m_host << "events:\n" << m_lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "--- host" << m_host << "log (last lines):\n"
                             << QString::fromUtf8(m_log.right(6000));
    }

private:
    QString m_host;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
    QStringList m_lines;
    qsizetype m_next = 0;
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
