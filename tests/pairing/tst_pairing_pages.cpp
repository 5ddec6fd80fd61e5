// Two runs of the program in one process, each with its own home folder, container, server and
// screens (the real application root on the offscreen platform): pairing goes through the real
// pages on both sides and over real TLS. Any QML warning fails the test.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "../shell/ScreensSide.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/pairing/PairingRequester.h"
#include "protocol/security/SecurityNotifier.h"

using Side = ScreensSide;

class TestPairingPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<Side> m_alice;
    std::unique_ptr<Side> m_bob;

    // Opens Alice's pair dialog with the devices tab's add button.
    QObject *openPairDialog()
    {
        if (!m_alice->h->click(
                m_alice->h->find(QStringLiteral("navigationEntry2"), m_alice->find("panelNavigation"))))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_alice->shown("homeFloatingButton"); }, 5000)
            || !m_alice->h->click(m_alice->find("homeFloatingButton")))
            return nullptr;
        QObject *dialog = m_alice->find("pairDialog");
        return m_alice->h->waitOpened(dialog) ? dialog : nullptr;
    }

    // Alice asks Bob through the pair dialog's tile of Bob (the tap is the confirmation); returns
    // Bob's pairing request page once it shows.
    QQuickItem *askThroughTheDialog()
    {
        m_alice->container().nearbyPresence().registerDevice(m_bob->device());
        QObject *dialog = openPairDialog();
        if (!dialog)
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_alice->shown("unpairedDevice0"); }, 5000)
            || !m_alice->h->click(m_alice->find("unpairedDevice0")))
            return nullptr;
        if (!pageSettled())
            return nullptr;
        return m_bob->item("pairingRequestPage");
    }

    // Bob's pairing request page has been pushed and its slide-in has ended.
    bool pageSettled()
    {
        return QTest::qWaitFor(
            [this] {
                return m_bob->shown("pairingRequestPage")
                    && !m_bob->find("appNavigator")->property("busy").toBool();
            },
            10000);
    }

    bool noRequestPending() { return !m_bob->container().pairingApprover().isRequestPending(); }

private Q_SLOTS:
    void init()
    {
        m_alice = std::make_unique<Side>(QStringLiteral("Alice"), 53101);
        m_bob = std::make_unique<Side>(QStringLiteral("Bob"), 53102);
        QVERIFY(m_alice->load());
        QVERIFY(m_bob->load());
        QTRY_VERIFY_WITH_TIMEOUT(m_alice->world->startup->isStartupDone() && m_alice->port() > 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob->world->startup->isStartupDone() && m_bob->port() > 0, 15000);
    }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(noRequestPending(), 10000);
        m_bob.reset();
        m_alice.reset();
    }

    // The whole way: Alice looks Bob up by address, confirms the question and sends; Bob's page
    // shows Alice, Bob names her in the options, hides her and approves. Both keep the other with
    // each other's tokens and both hear of it.
    void approveThroughThePages()
    {
        QObject *pairDialog = openPairDialog();
        QVERIFY(pairDialog);
        QTRY_VERIFY(m_alice->world->discovery.calls.contains(QStringLiteral("smartScan()")));
        QVERIFY(m_alice->shown("noUnpairedDevices"));
        QVERIFY(m_alice->h->click(m_alice->find("lookUpTile")));
        QVERIFY(m_alice->h->waitClosed(pairDialog));

        QObject *lookUp = m_alice->find("addDeviceByIpDialog");
        QVERIFY(m_alice->h->waitOpened(lookUp));
        QCOMPARE(m_alice->find("portHint")->property("text").toString(),
            QStringLiteral("Port is optional. Default: 53101."));
        m_alice->find("addressField")->setProperty("text", QStringLiteral("127.0.0.1:%1").arg(m_bob->port()));
        QVERIFY(m_alice->h->click(m_alice->h->find(QStringLiteral("okButton"), lookUp)));
        QVERIFY(m_alice->h->waitClosed(lookUp));

        QObject *question = m_alice->find("pairQuestionSheet");
        QVERIFY(m_alice->h->waitOpened(question));
        QCOMPARE(question->property("title").toString(), QStringLiteral("Pair with Bob?"));
        QVERIFY(m_alice->h->click(m_alice->h->find(QStringLiteral("confirmButton"), question)));

        QVERIFY(pageSettled());
        QCOMPARE(m_alice->noticeText(), QStringLiteral("Pairing request sent to Bob"));
        QCOMPARE(m_bob->find("requesterName")->property("text").toString(), QStringLiteral("Alice"));
        QCOMPARE(m_bob->find("requesterIp")->property("text").toString(), QStringLiteral("127.0.0.1"));

        QVERIFY(m_bob->h->click(m_bob->find("optionsButton")));
        QObject *options = m_bob->find("editDeviceDialog");
        QVERIFY(m_bob->h->waitOpened(options));
        QVERIFY(m_bob->h->click(m_bob->find("editNameButton")));
        m_bob->find("nameField")->setProperty("text", QStringLiteral("Ally"));
        QVERIFY(m_bob->h->click(m_bob->find("hideDeviceSwitch")));
        QVERIFY(m_bob->h->click(m_bob->h->find(QStringLiteral("okButton"), options)));
        QVERIFY(m_bob->h->waitClosed(options));
        QCOMPARE(m_bob->find("requesterName")->property("text").toString(), QStringLiteral("Ally"));

        QVERIFY(m_bob->h->click(m_bob->find("approveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_alice->noticeText(), QStringLiteral("Paired with Bob"), 10000);
        QCOMPARE(m_bob->noticeText(), QStringLiteral("Paired with Ally"));
        QTRY_VERIFY(!m_bob->find("pairingRequestPage"));

        const std::optional<FavoriteDevice> bobAtAlice
            = m_alice->paired().findByFingerprint(m_bob->fingerprint());
        const std::optional<FavoriteDevice> aliceAtBob
            = m_bob->paired().findByFingerprint(m_alice->fingerprint());
        QVERIFY(bobAtAlice && aliceAtBob);
        QCOMPARE(bobAtAlice->pairId.value_or(QString()), aliceAtBob->id);
        QCOMPARE(aliceAtBob->pairId.value_or(QString()), bobAtAlice->id);
        QCOMPARE(aliceAtBob->editedAlias.value_or(QString()), QStringLiteral("Ally"));
        QVERIFY(aliceAtBob->hideDevice);
        QVERIFY(aliceAtBob->allowCapture);
        QVERIFY(!bobAtAlice->editedAlias);
    }

    // Declining, and every other way of leaving the page, answer no: Alice hears it was declined
    // and neither side keeps anything.
    void leavingThePageDeclines_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("decline button") << "decline";
        QTest::newRow("back button") << "back";
        QTest::newRow("escape") << "escape";
        QTest::newRow("closed by other code") << "popToFirstRoute";
        QTest::newRow("window hidden") << "hide";
    }

    void leavingThePageDeclines()
    {
        QFETCH(QString, how);
        QQuickItem *page = askThroughTheDialog();
        QVERIFY(page);
        if (how == u"decline")
            QVERIFY(m_bob->h->click(m_bob->find("declineButton")));
        else if (how == u"back")
            QVERIFY(m_bob->h->click(m_bob->h->find(QStringLiteral("backButton"), page)));
        else if (how == u"escape")
            QTest::keyClick(m_bob->h->window(), Qt::Key_Escape);
        else if (how == u"popToFirstRoute")
            QMetaObject::invokeMethod(m_bob->find("appNavigator"), "popToFirstRoute");
        else
            m_bob->h->window()->hide();

        QTRY_COMPARE_WITH_TIMEOUT(
            m_alice->noticeText(), QStringLiteral("Bob: Pairing request declined"), 10000);
        QTRY_VERIFY(!m_bob->find("pairingRequestPage"));
        QVERIFY(m_alice->paired().state().isEmpty());
        QVERIFY(m_bob->paired().state().isEmpty());
    }

    // The program ends while the page is shown: the screens go, and the request still gets its
    // answer first.
    void endingTheProgramDeclines()
    {
        QVERIFY(askThroughTheDialog());
        m_bob->h.reset();
        QTRY_COMPARE_WITH_TIMEOUT(
            m_alice->noticeText(), QStringLiteral("Bob: Pairing request declined"), 10000);
        QVERIFY(m_alice->paired().state().isEmpty());
        QVERIFY(m_bob->paired().state().isEmpty());
    }

    // A second request while the page is open: Alice is told to wait, the page stays, and Bob's
    // answer still reaches the first request.
    void secondRequestWhilePageIsOpen()
    {
        QQuickItem *page = askThroughTheDialog();
        QVERIFY(page);
        m_alice->container().pairingRequester().pairWithDevice(m_bob->device(), false);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_alice->noticeText(), QStringLiteral("Waiting for approval on Bob"), 10000);
        QVERIFY(m_bob->shown("pairingRequestPage"));
        QCOMPARE(m_bob->h->findAll(QStringLiteral("pairingRequestPage")).size(), 1);

        QVERIFY(m_bob->h->click(m_bob->find("approveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_alice->noticeText(), QStringLiteral("Paired with Bob"), 10000);
        QCOMPARE(m_alice->paired().state().size(), 1);
        QCOMPARE(m_bob->paired().state().size(), 1);
    }

    // With pairing requests blocked, an unpaired Alice does not reach Bob's screen.
    void blockedRequestsDoNotShowThePage()
    {
        m_bob->container().settings().setBlockUnpaired(true);
        m_alice->container().nearbyPresence().registerDevice(m_bob->device());
        QVERIFY(openPairDialog());
        QTRY_VERIFY_WITH_TIMEOUT(m_alice->shown("unpairedDevice0"), 5000);
        QVERIFY(m_alice->h->click(m_alice->find("unpairedDevice0")));
        QTRY_COMPARE_WITH_TIMEOUT(m_alice->noticeText(), QStringLiteral("Bob: [404] Not available"), 10000);
        QVERIFY(!m_bob->find("pairingRequestPage"));
        QVERIFY(m_alice->paired().state().isEmpty());
    }
};

QTEST_MAIN(TestPairingPages)
#include "tst_pairing_pages.moc"
