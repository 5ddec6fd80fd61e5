#include <functional>
#include <memory>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "PatternWindow.h"

// Two instances on two hosts (scripts/lib/two-hosts: network namespaces joined by a veth pair):
// host B runs under Xvfb and shows a known picture with a smaller active window in front; host A
// pairs with B through the pair route and asks it for captures. Each instance is
// tests/capture/capture_peer, which prints what its screens would show.

namespace {

const QString kHostBIp = QStringLiteral("10.77.0.2");
const QString kFingerprint = QStringLiteral("([0-9a-f]{40})");

class PeerProcess
{
public:
    PeerProcess(const QString &host, const QString &name, const QStringList &options, bool underXvfb)
        : m_host(host)
    {
        QStringList arguments { host };
        if (underXvfb)
            arguments << QStringLiteral("xvfb-run") << QStringLiteral("-a") << QStringLiteral("-s")
                      << QStringLiteral("-screen 0 1280x800x24");
        arguments << QStringLiteral(ORVANTA_CAPTURE_PEER) << QStringLiteral("--home") << m_home.path()
                  << QStringLiteral("--alias") << name;
        m_process.setProgram(
            qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/on-host"));
        m_process.setArguments(arguments + options);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (underXvfb)
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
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
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    // The first line at or after the read position that matches; the position moves past it.
    QRegularExpressionMatch expect(const QString &pattern, int timeoutMs = 60000)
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
        qWarning().noquote() << "--- host" << m_host << "events:\n" << m_lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "--- host" << m_host << "log:\n" << QString::fromUtf8(m_log.right(6000));
        return {};
    }

    void send(const QString &command) { m_process.write(command.toUtf8() + '\n'); }
    QString galleryFile(const QString &name) const
    {
        return m_home.path() + QStringLiteral("/data/Orvanta/Gallery/") + name;
    }

    QString fingerprint;
    qint64 port = 0;

private:
    QString m_host;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
    QStringList m_lines;
    qsizetype m_next = 0;
};

// The first pixel of the picture that differs from expected(x, y), described; empty when none.
QString firstDifference(const QImage &picture, const std::function<QRgb(int x, int y)> &expected)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = expected(x, y) | 0xff000000u;
            if (line[x] != want)
                return QStringLiteral("pixel %1,%2 is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(line[x] & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(want & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// What B's screen shows: the desktop's pattern with the active window's in front.
const QRect kFrontWindow(100, 60, 320, 200);
QRgb screenOfB(int x, int y)
{
    if (kFrontWindow.contains(x, y))
        return PatternWindow::colourAt(
            PatternWindow::Kind::Window, x - kFrontWindow.x(), y - kFrontWindow.y());
    return PatternWindow::colourAt(PatternWindow::Kind::Desktop, x, y);
}

} // namespace

class TestSystemCapture : public QObject
{
    Q_OBJECT

    std::unique_ptr<PeerProcess> m_a;
    std::unique_ptr<PeerProcess> m_b;

    // A's next picture from B, read from A's gallery folder.
    QImage nextPictureOnA()
    {
        const QRegularExpressionMatch picture
            = m_a->expect(QStringLiteral("PICTURE %1 (Screenshot_\\S+\\.png)").arg(m_b->fingerprint));
        if (!picture.hasMatch())
            return {};
        return QImage(m_a->galleryFile(picture.captured(1)), "PNG");
    }

private slots:
    void initTestCase()
    {
        m_b = std::make_unique<PeerProcess>(
            QStringLiteral("b"), QStringLiteral("Host B"), QStringList { "--pattern", "--keep" }, true);
        m_a = std::make_unique<PeerProcess>(
            QStringLiteral("a"), QStringLiteral("Host A"), QStringList(), false);
        for (PeerProcess *peer : { m_a.get(), m_b.get() }) {
            const QRegularExpressionMatch ready
                = peer->expect(QStringLiteral("READY %1 (\\d+)").arg(kFingerprint));
            QVERIFY(ready.hasMatch());
            peer->fingerprint = ready.captured(1);
            peer->port = ready.captured(2).toLongLong();
        }
        QVERIFY(m_b->expect(QStringLiteral("SHOWN")).hasMatch());

        // The real pair route: A asks, B's user (a stand-in) approves.
        m_a->send(QStringLiteral("pair %1 %2 %3").arg(kHostBIp).arg(m_b->port).arg(m_b->fingerprint));
        QVERIFY(m_a->expect(QStringLiteral("PAIRED %1").arg(m_b->fingerprint)).hasMatch());
        QVERIFY(m_b->expect(QStringLiteral("PAIRED %1").arg(m_a->fingerprint)).hasMatch());
    }

    void displayCaptureIsPixelEqual()
    {
        m_a->send(QStringLiteral("capture 0 none"));
        const QImage picture = nextPictureOnA();
        QCOMPARE(picture.size(), QSize(1280, 800));
        QCOMPARE(firstDifference(picture, screenOfB), QString());
        QVERIFY(m_a->expect(QStringLiteral("VIEWER 1 %1").arg(m_b->fingerprint)).hasMatch());
        // B keeps what it captured for A.
        QVERIFY(m_b->expect(QStringLiteral("PICTURE - Screenshot_\\S+\\.png")).hasMatch());
    }

    void windowModeCapturesTheActiveWindow()
    {
        m_a->send(QStringLiteral("capture 1 none"));
        const QImage picture = nextPictureOnA();
        QCOMPARE(picture.size(), kFrontWindow.size());
        QCOMPARE(firstDifference(picture,
                     [](int x, int y) { return PatternWindow::colourAt(PatternWindow::Kind::Window, x, y); }),
            QString());
        QVERIFY(m_b->expect(QStringLiteral("PICTURE - Screenshot_\\S+\\.png")).hasMatch());
    }

    void failedCaptureReachesAAsNotice()
    {
        m_a->send(QStringLiteral("capture 0 5"));
        QVERIFY(m_a->expect(QStringLiteral("NOTICE error Host B: Screen capture failed")).hasMatch());
    }

    // Two requests at once: B takes both in the same second and names the second "-2" (B keeps
    // its captures, so both names show in its gallery). A pair that straddles a second is tried
    // again.
    void sameSecondCapturesGetTwoNames()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 100, 2000);
            m_a->send(QStringLiteral("twice 0 0"));
            const QString pattern = QStringLiteral("PICTURE - (Screenshot_\\S+\\.png)");
            const QString first = m_b->expect(pattern).captured(1);
            const QString second = m_b->expect(pattern).captured(1);
            QVERIFY(!first.isEmpty() && !second.isEmpty());
            QVERIFY(first != second);
            if (QString(first).remove(QStringLiteral("-2")) != QString(second).remove(QStringLiteral("-2")))
                continue;
            QCOMPARE(QStringList({ first, second }).filter(QStringLiteral("-2.png")).size(), 1);
            return;
        }
        QFAIL("no two captures fell into the same second");
    }
};

QTEST_GUILESS_MAIN(TestSystemCapture)
#include "tst_system_capture.moc"
