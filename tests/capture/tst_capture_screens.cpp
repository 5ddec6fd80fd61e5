// The capture road's outcomes on the real screens: two runs of the program in one process, each with
// the real application root on the offscreen platform, paired with each other. The offscreen
// platform cannot capture, so Bob's captures fail, as a computer without a display would. Any
// QML warning fails the test.

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "../shell/ScreensSide.h"
#include "core/records/CrossFile.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/capture/ReceivedCaptures.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/OutgoingTransfers.h"

namespace {

using Side = ScreensSide;

// Each side's record of the other, as a completed pairing leaves them.
void pair(Side &self, Side &peer, const QString &issued, const QString &peerIssued)
{
    QCoro::waitFor(self.container().pairedDevices().addOrReplacePairedDevice(FavoriteDevice {
        .id = issued,
        .fingerprint = peer.fingerprint(),
        .ip = QStringLiteral("127.0.0.1"),
        .port = peer.port(),
        .alias = peer.container().settings().state().deviceName,
        .deviceType = DeviceType::linux,
        .pairId = peerIssued,
    }));
}

const QString kAliceToken = QStringLiteral("a1ce0000000000000000000000000001");
const QString kBobToken = QStringLiteral("b0b00000000000000000000000000002");

} // namespace

class TestCaptureScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<Side> m_alice;
    std::unique_ptr<Side> m_bob;

    // The viewer that is open on Alice's screens, once it is.
    QObject *openViewer()
    {
        QObject *viewer = nullptr;
        const bool opened
            = QTest::qWaitFor([&] { return (viewer = m_alice->find("imageViewer")) != nullptr; }, 10000);
        return opened ? viewer : nullptr;
    }

    static QVariantMap firstPictureOf(QObject *viewer)
    {
        QVariantMap picture;
        QMetaObject::invokeMethod(viewer->property("viewerModel").value<QObject *>(), "item",
            Q_RETURN_ARG(QVariantMap, picture), Q_ARG(int, 0));
        return picture;
    }

    // Opens Alice's pair dialog with the devices tab's add button.
    QObject *openPairDialog()
    {
        if (!m_alice->h->click(
                m_alice->h->find(QStringLiteral("navigationEntry2"), m_alice->find("panelNavigation"))))
            return nullptr;
        QQuickItem *add = qobject_cast<QQuickItem *>(m_alice->find("homeFloatingButton"));
        if (!QTest::qWaitFor([&] { return add && add->isVisible(); }, 5000) || !m_alice->h->click(add))
            return nullptr;
        QObject *dialog = m_alice->find("pairDialog");
        return m_alice->h->waitOpened(dialog) ? dialog : nullptr;
    }

private slots:
    void init()
    {
        m_alice = std::make_unique<Side>(QStringLiteral("Alice"), 53121);
        m_bob = std::make_unique<Side>(QStringLiteral("Bob"), 53122);
        QVERIFY(m_alice->load());
        QVERIFY(m_bob->load());
        QTRY_VERIFY_WITH_TIMEOUT(m_alice->world->startup->isStartupDone() && m_alice->port() > 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob->world->startup->isStartupDone() && m_bob->port() > 0, 15000);
        pair(*m_alice, *m_bob, kAliceToken, kBobToken);
        pair(*m_bob, *m_alice, kBobToken, kAliceToken);
    }

    void cleanup()
    {
        m_bob.reset();
        m_alice.reset();
    }

    // Bob cannot capture here: Alice's window shows the capture-failed notice naming Bob.
    void failedCaptureShowsTheNotice()
    {
        QCoro::waitFor(m_alice->container().captureOperations().captureDevice(m_bob->device(), std::nullopt));
        QTRY_COMPARE_WITH_TIMEOUT(m_alice->noticeText(), QStringLiteral("Bob: Screen capture failed"), 20000);
        // Bob's side shows nothing of it.
        QCOMPARE(m_bob->noticeText(), QString());
    }

    // A picture that arrives closes what covers Alice's home page and is announced (the preview
    // is off), with the action that opens it.
    void receivedPictureClosesDialogsAndIsAnnounced()
    {
        m_alice->container().settings().setPreviewCaptures(false);
        QObject *dialog = openPairDialog();
        QVERIFY(dialog);

        QTemporaryDir source;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = source.filePath(QStringLiteral("Screenshot_2026-03-07_09.05.03.png"));
        QVERIFY(picture.save(path, "PNG"));
        const CrossFile file { .name = QStringLiteral("Screenshot_2026-03-07_09.05.03.png"),
            .fileType = FileType::image,
            .size = QFileInfo(path).size(),
            .path = path };
        QCoro::waitFor(m_bob->container().outgoingTransfers().sendFilesToDevice(
            { file }, kAliceToken, QStringLiteral("capture"), m_alice->device()));

        QVERIFY(m_alice->h->waitClosed(dialog));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_alice->noticeText(), QStringLiteral("Screenshot added to Gallery"), 20000);
        QObject *notice = m_alice->find("noticeHost")->property("current").value<QObject *>();
        QCOMPARE(notice->property("kind").toString(), QStringLiteral("info"));
        QCOMPARE(notice->property("actionLabel").toString(), QStringLiteral("Show"));
        QCOMPARE(m_alice->container().gallery().state().size(), 1);
        // The session has ended: Alice takes the next transfer.
        QTRY_VERIFY(!m_alice->container().server().state()->session);

        // The action opens the viewer on Bob's pictures.
        QVERIFY(QMetaObject::invokeMethod(notice, "actionPressed"));
        QObject *viewer = openViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->property("viewerModel").value<QObject *>()->property("count").toInt(), 1);
        QCOMPARE(firstPictureOf(viewer).value(QStringLiteral("heroTag")).toString(), m_bob->fingerprint());
    }

    // With the preview on, a capture of this device opens the viewer on its own pictures at once,
    // and the pages above the home page stay.
    void ownCaptureOpensTheViewer()
    {
        QObject *dialog = openPairDialog();
        QVERIFY(dialog);
        const QString fileName = QStringLiteral("Screenshot_2026-03-07_09.05.04.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        const QDir gallery(m_alice->container().gallery().galleryDir());
        QVERIFY(gallery.mkpath(QStringLiteral(".")));
        QVERIFY(picture.save(gallery.filePath(fileName), "PNG"));
        QCoro::waitFor(m_alice->container().gallery().addOrReplaceGalleryItem(
            GalleryItem::create(fileName, QDateTime::currentDateTimeUtc())));

        Q_EMIT m_alice->container().localCapture().captured();
        QObject *viewer = openViewer();
        QVERIFY(viewer);
        QCOMPARE(firstPictureOf(viewer).value(QStringLiteral("heroTag")).toString(),
            QStringLiteral("this_device"));
        QVERIFY(dialog->property("opened").toBool());
    }

    // Every failure the capture road reports becomes its error notice on Alice's screens, the
    // device named as Alice knows it.
    void failuresBecomeTheirNotices()
    {
        AppContainer &alice = m_alice->container();
        const FavoriteDevice bob = *alice.pairedDevices().findByFingerprint(m_bob->fingerprint());
        const FavoriteDevice desk = bob.copyWith({ .editedAlias = QStringLiteral("Desk") });
        using Reason = CaptureFailure::Reason;
        const auto requested = [&](const FavoriteDevice &device, CaptureFailure failure) {
            return
                [&alice, device, failure] { Q_EMIT alice.captureRequester().captureFailed(device, failure); };
        };
        const auto local = [&](CaptureFailure failure) {
            return [&alice, failure] { Q_EMIT alice.localCapture().captureFailed(failure); };
        };
        const QList<std::pair<std::function<void()>, QString>> cases {
            { requested(bob, { Reason::notPaired }), QStringLiteral("Bob: Devices are not paired") },
            { requested(desk, { Reason::permissionMissing }),
                QStringLiteral("Desk: Screen capture permission is missing") },
            { requested(bob, { Reason::busy }), QStringLiteral("Bob: Blocked by another session") },
            { requested(desk, { Reason::offline }), QStringLiteral("Desk is offline") },
            { requested(bob, { Reason::failed, QStringLiteral("[500/WRITE_FAILED] Disk full") }),
                QStringLiteral("[500/WRITE_FAILED] Disk full") },
            { [&] { Q_EMIT alice.receivedCaptures().captureFailed(desk, { Reason::captureFailed }); },
                QStringLiteral("Desk: Screen capture failed") },
            { local({ Reason::captureFailed }), QStringLiteral("This Device: Screen capture failed") },
            { local({ Reason::failed, QStringLiteral("No space left on device") }),
                QStringLiteral("No space left on device") },
        };
        for (const auto &[report, text] : cases) {
            report();
            QTRY_COMPARE(m_alice->noticeText(), text);
            QCOMPARE(m_alice->notice()->property("kind").toString(), QStringLiteral("error"));
        }
    }
};

QTEST_MAIN(TestCaptureScreens)
#include "tst_capture_screens.moc"
