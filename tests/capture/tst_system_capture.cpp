#include <memory>

#include <QtTest>

#include "TwoHostPeer.h"

// Two instances on two hosts (scripts/lib/two-hosts: network namespaces joined by a veth pair):
// host B runs under Xvfb and shows a known picture with a smaller active window in front; host A
// pairs with B through the pair route and asks it for captures. Each instance is
// tests/capture/capture_peer, which prints what its capture road reports.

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
    void cleanup() { HostProcess::showWhatHappenedOnFailure({ m_a.get(), m_b.get() }); }

    void initTestCase()
    {
        m_b = std::make_unique<PeerProcess>(QStringLiteral(ORVANTA_CAPTURE_PEER), QStringLiteral("b"),
            QStringLiteral("Host B"), QStringList { "--pattern", "--keep" }, true);
        m_a = std::make_unique<PeerProcess>(QStringLiteral(ORVANTA_CAPTURE_PEER), QStringLiteral("a"),
            QStringLiteral("Host A"), QStringList(), false);
        for (PeerProcess *peer : { m_a.get(), m_b.get() }) {
            const QRegularExpressionMatch ready
                = peer->expect(QStringLiteral("READY %1 (\\d+)").arg(kFingerprint));
            QVERIFY(ready.hasMatch());
            peer->fingerprint = ready.captured(1);
            peer->port = ready.captured(2).toLongLong();
        }
        // B paints a full-screen picture pixel by pixel, which a loaded two-core machine under
        // the sanitizers takes its time over; it may show before or after B's server is ready.
        QVERIFY(m_b->awaitSeen(QStringLiteral("SHOWN"), 180000));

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
        QVERIFY(m_a->expect(QStringLiteral("FAILED Host B: captureFailed")).hasMatch());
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
