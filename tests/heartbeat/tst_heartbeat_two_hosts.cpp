// Two instances of the program on two hosts of one link (scripts/lib/two-hosts): Alice on host a,
// Bob on host b, each a heartbeat_peer with its real server, listener and heartbeat. Alice finds
// Bob by his UDP announcement and verifies him by hello, drops him on his exit announcement, finds
// him again, and once he has vanished without a word her heartbeat drops him.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One peer program on one host, with every line it printed.
class Peer
{
public:
    Peer(const QString &host, const QString &name)
        : m_name(name)
    {
        const QString onHost
            = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/on-host");
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(onHost, { host, qEnvironmentVariable("HEARTBEAT_PEER"), name });
    }
    ~Peer()
    {
        if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("HEARTBEAT_SHOW_PEERS"))
            qInfo().noquote() << m_name << "said:\n" << lines.join(QLatin1Char('\n'));
        if (m_process.state() != QProcess::NotRunning) {
            send(QStringLiteral("quit"));
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    void send(const QString &command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    // Gone without a word: no exit announcement, its server no longer answers.
    void vanish()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // The first line from `from` on that matches, waiting for it up to `timeoutMs`.
    QString waitFor(const QRegularExpression &pattern, qsizetype from = 0, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            for (qsizetype i = from; i < lines.size(); ++i) {
                if (pattern.match(lines[i]).hasMatch())
                    return lines[i];
            }
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return QString();
            QTest::qWait(20);
        }
    }
    QString waitFor(const QString &exactLine, qsizetype from = 0, int timeoutMs = 20000)
    {
        return waitFor(
            QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(exactLine) + QLatin1Char('$')),
            from, timeoutMs);
    }
    qsizetype count(const QString &exactLine) const { return lines.count(exactLine); }

    QStringList lines;

private:
    QString m_name;
    QProcess m_process;
};

} // namespace

class TestTwoHosts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findVerifyLoseAndDrop()
    {
        const QString aliceIp = qEnvironmentVariable("ORVANTA_HOST_A_IP");
        const QString bobIp = qEnvironmentVariable("ORVANTA_HOST_B_IP");
        QVERIFY(!aliceIp.isEmpty() && !bobIp.isEmpty());
        Peer alice(QStringLiteral("a"), QStringLiteral("Alice"));
        Peer bob(QStringLiteral("b"), QStringLiteral("Bob"));
        const QRegularExpression ready(QStringLiteral("^ready ([0-9a-f]{40}) 49283$"));
        const QString aliceReady = alice.waitFor(ready);
        const QString bobReady = bob.waitFor(ready);
        QVERIFY2(!aliceReady.isEmpty() && !bobReady.isEmpty(),
            qPrintable(alice.lines.join('\n') + bob.lines.join('\n')));
        const QString aliceFingerprint = ready.match(aliceReady).captured(1);
        const QString bobFingerprint = ready.match(bobReady).captured(1);
        alice.send(QStringLiteral("listen"));
        bob.send(QStringLiteral("listen"));
        QVERIFY(!alice.waitFor(QStringLiteral("listening")).isEmpty());
        QVERIFY(!bob.waitFor(QStringLiteral("listening")).isEmpty());

        // Bob's burst reaches Alice three times; one hello verifies him and registers both sides.
        const QString announcementLine
            = QStringLiteral("log [UDP] Announcement from %1, port 49283").arg(bobIp);
        bob.send(QStringLiteral("announce"));
        QVERIFY(!alice.waitFor(QStringLiteral("devices %1=%2").arg(bobIp, bobFingerprint)).isEmpty());
        QVERIFY(!bob.waitFor(QStringLiteral("devices %1=%2").arg(aliceIp, aliceFingerprint)).isEmpty());
        QTRY_COMPARE(alice.count(announcementLine), 3);
        QCOMPARE(alice.count(QStringLiteral("log [TCP] Sending /HELLO to %1").arg(bobIp)), 1);
        QVERIFY(!alice.waitFor(QStringLiteral("log [TCP] Discovered Bob, %1").arg(bobIp)).isEmpty());
        // Alice's own announcements never come back to her.
        QCOMPARE(alice.lines.filter(QStringLiteral("Announcement from %1").arg(aliceIp)).size(), 0);
        const qsizetype beforePresence = alice.lines.size();
        alice.send(QStringLiteral("presence ") + bobFingerprint);
        QVERIFY(
            !alice.waitFor(QStringLiteral("presence %1 udp=1 failures=0").arg(bobFingerprint), beforePresence)
                 .isEmpty());

        // His exit announcement drops him at once.
        qsizetype mark = alice.lines.size();
        bob.send(QStringLiteral("exit"));
        QVERIFY(
            !alice.waitFor(QStringLiteral("log [UDP] Exit announcement from %1").arg(bobIp), mark).isEmpty());
        QVERIFY(!alice.waitFor(QStringLiteral("devices"), mark).isEmpty());

        // Found again by his next announcement.
        mark = alice.lines.size();
        bob.send(QStringLiteral("announce"));
        QVERIFY(!alice.waitFor(QStringLiteral("devices %1=%2").arg(bobIp, bobFingerprint), mark).isEmpty());

        // Gone without a word. Seen by UDP a moment ago, he survives one failed check; once that
        // sighting is old, the next failure drops him. Alice's own 15 s heartbeat asks him.
        bob.vanish();
        mark = alice.lines.size();
        alice.send(QStringLiteral("advance 200"));
        for (int tries = 0; tries < 40; ++tries) {
            const qsizetype asked = alice.lines.size();
            alice.send(QStringLiteral("presence ") + bobFingerprint);
            const QString presence = alice.waitFor(QRegularExpression(QStringLiteral("^presence ")), asked);
            if (presence.endsWith(QLatin1String("failures=1")))
                break;
            QTest::qWait(500);
        }
        QCOMPARE(alice.lines.filter(QStringLiteral("presence ")).last(),
            QStringLiteral("presence %1 udp=1 failures=1").arg(bobFingerprint));
        QCOMPARE(alice.lines.mid(mark).filter(QStringLiteral("Removed")).size(), 0);
        alice.send(QStringLiteral("advance 200"));
        QVERIFY(
            !alice
                 .waitFor(
                     QStringLiteral("log [TCP] Removed Bob, %1 after 2 failed heartbeat checks").arg(bobIp),
                     mark, 30000)
                 .isEmpty());
        QVERIFY(!alice.waitFor(QStringLiteral("devices"), mark).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTwoHosts)
#include "tst_heartbeat_two_hosts.moc"
