#include <memory>

#include <QtTest>

#include "TwoHostPeer.h"

// The whole capture road through the program's window, on two hosts (scripts/lib/two-hosts:
// network namespaces joined by a veth pair), each running the real application under an Xvfb of
// its own (tests/capture/capture_ui_peer). They find each other by their UDP announcements. The
// user of A clicks B's card on the capture page and confirms the pairing; B, not paired yet, shows the
// pairing request page and its user clicks Accept; A's user clicks the card again, B captures its screen,
// which by then shows a known picture, and A's viewer opens on it. Any QML warning on either side fails the
// test.

class TestSystemCaptureUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<PeerProcess> m_a;
    std::unique_ptr<PeerProcess> m_b;

    static void expectReady(PeerProcess &peer)
    {
        const QRegularExpressionMatch ready
            = peer.expect(QStringLiteral("READY %1 (\\d+)").arg(kFingerprint));
        QVERIFY(ready.hasMatch());
        peer.fingerprint = ready.captured(1);
        peer.port = ready.captured(2).toLongLong();
    }

private slots:
    void cleanup() { HostProcess::showWhatHappenedOnFailure({ m_a.get(), m_b.get() }); }

    void initTestCase()
    {
        // One after the other: each xvfb-run picks a free display by the lock files they share.
        m_b = std::make_unique<PeerProcess>(QStringLiteral(ORVANTA_CAPTURE_UI_PEER), QStringLiteral("b"),
            QStringLiteral("Host B"), QStringList(), true);
        expectReady(*m_b);
        m_a = std::make_unique<PeerProcess>(QStringLiteral(ORVANTA_CAPTURE_UI_PEER), QStringLiteral("a"),
            QStringLiteral("Host A"), QStringList(), true);
        expectReady(*m_a);
    }

    void clickPairAndCapture()
    {
        QElapsedTimer clock;
        clock.start();

        // A's first click on B's card, which A found on its own and marks as not paired, asks
        // whether to pair with B; A's user says yes, and A asks B.
        m_a->send(QStringLiteral("card Host B *"));
        const QRegularExpressionMatch first
            = m_a->expect(QStringLiteral("(CLICKED|MISSING) Host B \\*"), 100000);
        QVERIFY(first.hasMatch());
        if (first.captured(1) == QStringLiteral("MISSING")) {
            // B answers A's announcements with a hello, which A, still busy with its start-up on
            // a loaded machine, may not take within the time a hello is given: then neither knows
            // of the other until A's user scans, which announces A again.
            m_a->send(QStringLiteral("click captureScanButton"));
            QVERIFY(m_a->expect(QStringLiteral("CLICKED captureScanButton")).hasMatch());
            m_a->send(QStringLiteral("card Host B *"));
            QVERIFY(m_a->expect(QStringLiteral("CLICKED Host B \\*"), 100000).hasMatch());
        }
        m_a->send(QStringLiteral("click confirmButton"));
        QVERIFY(m_a->expect(QStringLiteral("CLICKED confirmButton")).hasMatch());
        qInfo() << "A clicked B's card after" << clock.elapsed() << "ms";

        // B's user approves on the pairing request page.
        QVERIFY(m_b->expect(QStringLiteral("SHOWN pairingRequestPage")).hasMatch());
        m_b->send(QStringLiteral("click approveButton"));
        QVERIFY(m_b->expect(QStringLiteral("CLICKED approveButton")).hasMatch());
        // B stores its record with the click, A its own with B's answer.
        QVERIFY(m_b->awaitSeen(QStringLiteral("PAIRED %1").arg(m_a->fingerprint)));
        QVERIFY(m_a->awaitSeen(QStringLiteral("PAIRED %1").arg(m_b->fingerprint)));
        // The pairing took no picture.
        QVERIFY(!m_a->saw(QStringLiteral("PICTURE .*")));
        qInfo() << "paired after" << clock.elapsed() << "ms";

        // B's user turns to another program: the screen shows the known picture.
        m_b->send(QStringLiteral("pattern"));
        QVERIFY(m_b->expect(QStringLiteral("COVERED")).hasMatch());

        // A's second click, on the card now without the mark, captures B's screen.
        m_a->send(QStringLiteral("card Host B"));
        QVERIFY(m_a->expect(QStringLiteral("CLICKED Host B")).hasMatch());
        const QRegularExpressionMatch picture
            = m_a->expect(QStringLiteral("PICTURE %1 (Screenshot_\\S+\\.png)").arg(m_b->fingerprint));
        QVERIFY(picture.hasMatch());
        const QString fileName = picture.captured(1);
        QVERIFY(
            m_a->expect(QStringLiteral("VIEWER 1 %1").arg(QRegularExpression::escape(fileName))).hasMatch());
        qInfo() << "A's viewer showed B's screen after" << clock.elapsed() << "ms";

        const QImage received(m_a->galleryFile(fileName), "PNG");
        QCOMPARE(received.size(), QSize(1280, 800));
        QCOMPARE(firstDifference(received, screenOfB), QString());

        QVERIFY(!m_a->saw(QStringLiteral("WARNING .*")));
        QVERIFY(!m_b->saw(QStringLiteral("WARNING .*")));
    }
};

QTEST_GUILESS_MAIN(TestSystemCaptureUi)
#include "tst_system_capture_ui.moc"
