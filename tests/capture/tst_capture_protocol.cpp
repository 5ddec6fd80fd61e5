#include <memory>

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include "../support/PictureDifference.h"
#include "CaptureFixture.h"
#include "PatternWindow.h"
#include "X11TestSupport.h"
#include "core/records/CaptureDto.h"
#include "core/records/JsonText.h"
#include "core/records/NotifyDto.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/capture/CaptureNames.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/capture/CaptureResponder.h"
#include "protocol/capture/CapturedPictures.h"
#include "protocol/pairing/PairingRequester.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"

namespace {

using Kind = PatternWindow::Kind;

const QByteArray kCaptureRoute = "/zunaro/remote/capture";
const QByteArray kNotifyRoute = "/zunaro/remote/notify";

// The first pixel of the picture that differs from the pattern of `kind` seen from `origin`.
QString firstDifference(const QImage &picture, Kind kind, QPoint origin)
{
    return firstDifference(
        picture, [&](int x, int y) { return PatternWindow::colourAt(kind, origin.x() + x, origin.y() + y); });
}

QStringList screenshotsIn(const QString &folder)
{
    return filesBelow(folder).filter(QRegularExpression(QStringLiteral("^Screenshot_.*\\.png$")));
}

QByteArray okBody()
{
    return QByteArray("\"OK\"");
}

} // namespace

// The road of a screenshot between two paired instances: Alice asks Bob (both on 127.0.0.1, each
// with its own server and folder); Bob captures the Xvfb screen, which shows a known picture,
// and sends it back; what each side reports is recorded.
class TestCaptureProtocol : public QObject
{
    Q_OBJECT

    std::unique_ptr<PatternWindow> m_desktop;
    std::unique_ptr<PairedPeers> m_peers;
    std::unique_ptr<OutcomesRecorder> m_aliceOutcomes;
    std::unique_ptr<OutcomesRecorder> m_bobOutcomes;

    TestInstance &alice() { return *m_peers->alice; }
    TestInstance &bob() { return *m_peers->bob; }
    Device bobDevice() { return PairedPeers::deviceOf(bob()); }
    QString aliceGallery() { return PairedPeers::galleryDir(alice()); }
    QString bobGallery() { return PairedPeers::galleryDir(bob()); }
    FavoriteDevice bobsRecordOfAlice()
    {
        return *bob().container().pairedDevices().findByFingerprint(alice().fingerprint());
    }
    FavoriteDevice alicesRecordOfBob()
    {
        return *alice().container().pairedDevices().findByFingerprint(bob().fingerprint());
    }

    // A request to Bob over a raw connection that presents Alice's certificate, Bob's own one, or
    // none.
    enum class Caller { alice, bobItself, anonymous };
    std::optional<RawAnswer> postToBob(
        const QByteArray &route, const QByteArray &body, Caller caller = Caller::alice)
    {
        std::optional<RawTlsConnection::ClientIdentity> identity;
        if (caller == Caller::alice)
            identity = PairedPeers::identityOf(alice());
        else if (caller == Caller::bobItself)
            identity = PairedPeers::identityOf(bob());
        RawTlsConnection connection(
            quint16(bob().port()), QHostAddress(QStringLiteral("127.0.0.1")), identity);
        return connection.request("POST", route, body);
    }

    QByteArray captureBody(std::optional<qint64> monitor = std::nullopt, qint64 mode = 0)
    {
        return toJsonBytes(CaptureDto { .pairId = m_peers->bobToken(),
            .captureId = QStringLiteral("c0ffee"),
            .captureMode = mode,
            .monitor = monitor,
            .includeCursor = false });
    }

    void setBobsSession(bool busy)
    {
        std::optional<ReceiveSessionState> session;
        if (busy)
            session = ReceiveSessionState { .sessionId = QStringLiteral("busy"),
                .status = SessionStatus::sending,
                .sender = PairedPeers::deviceOf(alice()) };
        bob().container().server().requestHandlers().context().update(
            [&](const ServerState &state) { return state.copyWith({ .session = session }); });
    }

    // Alice asks Bob through the device card's call and waits for the request's answer.
    void captureBob(std::optional<qint64> display = std::nullopt)
    {
        waitForTask(alice().container().captureOperations().captureDevice(bobDevice(), display));
    }

    // Waits until Alice's gallery holds `count` pictures from Bob; the newest.
    std::optional<GalleryItem> waitForPictureFromBob(int count = 1)
    {
        std::optional<GalleryItem> newest;
        spinUntil(
            [&] {
                const QList<GalleryItem> &items = alice().container().gallery().state();
                if (items.size() < count || items.first().fingerprint != bob().fingerprint())
                    return false;
                newest = items.first();
                return true;
            },
            60000);
        return newest;
    }

    bool aliceSessionEnded()
    {
        return spinUntil([&] { return !alice().container().server().state()->session; });
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_desktop
            = std::make_unique<PatternWindow>(Kind::Desktop, QGuiApplication::primaryScreen()->geometry());
        m_desktop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_desktop.get(), 20000));
    }

    void init()
    {
        X11TestSupport::removeActiveWindow();
        m_peers = std::make_unique<PairedPeers>();
        m_aliceOutcomes = std::make_unique<OutcomesRecorder>(alice().container());
        m_bobOutcomes = std::make_unique<OutcomesRecorder>(bob().container());
        // The pointer would cover the pattern.
        alice().container().settings().setIncludeCursor(false);
        bob().container().settings().setIncludeCursor(false);
    }

    void cleanup()
    {
        m_aliceOutcomes.reset();
        m_bobOutcomes.reset();
        m_peers.reset();
    }

    void captureRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<std::function<QByteArray(TestCaptureProtocol &)>>("prepare");
        QTest::addColumn<int>("caller");
        using Prepare = std::function<QByteArray(TestCaptureProtocol &)>;
        const auto body = [](TestCaptureProtocol &t) { return t.captureBody(); };

        QTest::newRow("body over 64 KiB")
            << 413 << QByteArray("Request body too large") << Prepare([](TestCaptureProtocol &) {
                   return QByteArray("{\"pairId\":\"") + QByteArray(70000, 'a') + "\"}";
               })
            << int(Caller::alice);
        QTest::newRow("not an object")
            << 400 << QByteArray("Request body malformed")
            << Prepare([](TestCaptureProtocol &) { return QByteArray("[1,2]"); }) << int(Caller::alice);
        QTest::newRow("no captureId")
            << 400 << QByteArray("Request body malformed") << Prepare([](TestCaptureProtocol &t) {
                   return QByteArray("{\"pairId\":\"") + t.m_peers->bobToken().toUtf8()
                       + "\",\"captureMode\":0}";
               })
            << int(Caller::alice);
        QTest::newRow("unknown token")
            << 401 << QByteArray("Unpaired devices") << Prepare([](TestCaptureProtocol &) {
                   return toJsonBytes(
                       CaptureDto { .pairId = QStringLiteral("nobody"), .captureId = QStringLiteral("c") });
               })
            << int(Caller::alice);
        QTest::newRow("record without pairId")
            << 401 << QByteArray("Unpaired devices") << Prepare([body](TestCaptureProtocol &t) {
                   waitForTask(t.bob().container().pairedDevices().addOrReplacePairedDevice(
                       t.bobsRecordOfAlice().copyWith({ .pairId = std::nullopt })));
                   return body(t);
               })
            << int(Caller::alice);
        QTest::newRow("token without a certificate")
            << 401 << QByteArray("Unpaired devices") << Prepare(body) << int(Caller::anonymous);
        QTest::newRow("token with another device's certificate")
            << 401 << QByteArray("Unpaired devices") << Prepare(body) << int(Caller::bobItself);
        QTest::newRow("capture not allowed")
            << 403 << QByteArray("No permission to capture") << Prepare([body](TestCaptureProtocol &t) {
                   waitForTask(t.bob().container().pairedDevices().addOrReplacePairedDevice(
                       t.bobsRecordOfAlice().copyWith({ .allowCapture = false })));
                   return body(t);
               })
            << int(Caller::alice);
        QTest::newRow("receiving a transfer")
            << 409 << QByteArray("Blocked by another session") << Prepare([body](TestCaptureProtocol &t) {
                   t.setBobsSession(true);
                   return body(t);
               })
            << int(Caller::alice);
    }

    // Every refusal answers before anything is captured: no picture is taken, nothing reaches
    // Alice.
    void captureRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        QFETCH(std::function<QByteArray(TestCaptureProtocol &)>, prepare);
        QFETCH(int, caller);

        const std::optional<RawAnswer> answer = postToBob(kCaptureRoute, prepare(*this), Caller(caller));
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->body, errorBody(message.constData()));
        QTest::qWait(300);
        QCOMPARE(screenshotsIn(bobGallery()), QStringList());
        QCOMPARE(m_aliceOutcomes->failures, QStringList());
    }

    // The transfer limiter lets 20 requests of a caller through in a minute; the 21st is refused
    // before anything else is looked at. It earns a token back every 3 s, so a slow machine may
    // see one more pass for each 3 s the requests took.
    void captureRateLimit()
    {
        const QByteArray unknown = toJsonBytes(
            CaptureDto { .pairId = QStringLiteral("nobody"), .captureId = QStringLiteral("c") });
        QElapsedTimer clock;
        clock.start();
        int passed = 0;
        std::optional<RawAnswer> answer;
        while (passed < 60) {
            answer = postToBob(kCaptureRoute, unknown);
            if (!answer || answer->status != 401)
                break;
            ++passed;
        }
        QVERIFY(answer);
        QCOMPARE(answer->status, 429);
        QCOMPARE(answer->body, errorBody("Too many requests"));
        QVERIFY2(passed >= 20 && passed <= 20 + clock.elapsed() / 3000,
            qPrintable(QStringLiteral("%1 passed in %2 ms").arg(passed).arg(clock.elapsed())));
    }

    void notifyAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::function<QByteArray(TestCaptureProtocol &)>>("prepare");
        QTest::addColumn<int>("caller");
        QTest::addColumn<QStringList>("failures");
        using Prepare = std::function<QByteArray(TestCaptureProtocol &)>;
        const auto notify = [](qint64 code) {
            return Prepare([code](TestCaptureProtocol &t) {
                return toJsonBytes(NotifyDto { .pairId = t.m_peers->bobToken(), .code = code });
            });
        };
        QTest::newRow("body over 64 KiB")
            << 413 << errorBody("Request body too large")
            << Prepare([](TestCaptureProtocol &) { return QByteArray(70000, ' ') + "{}"; })
            << int(Caller::alice) << QStringList();
        QTest::newRow("no code") << 400 << errorBody("Request body malformed")
                                 << Prepare([](TestCaptureProtocol &t) {
                                        return QByteArray("{\"pairId\":\"") + t.m_peers->bobToken().toUtf8()
                                            + "\"}";
                                    })
                                 << int(Caller::alice) << QStringList();
        QTest::newRow("unknown token")
            << 401 << errorBody("Unpaired devices") << Prepare([](TestCaptureProtocol &) {
                   return toJsonBytes(NotifyDto { .pairId = QStringLiteral("x"), .code = -1 });
               })
            << int(Caller::alice) << QStringList();
        QTest::newRow("record without pairId")
            << 401 << errorBody("Unpaired devices") << Prepare([notify](TestCaptureProtocol &t) {
                   waitForTask(t.bob().container().pairedDevices().addOrReplacePairedDevice(
                       t.bobsRecordOfAlice().copyWith({ .pairId = std::nullopt })));
                   return notify(-1)(t);
               })
            << int(Caller::alice) << QStringList();
        QTest::newRow("token without a certificate")
            << 401 << errorBody("Unpaired devices") << notify(-1) << int(Caller::anonymous) << QStringList();
        QTest::newRow("code 0") << 200 << okBody() << notify(0) << int(Caller::alice) << QStringList();
        QTest::newRow("capture failed") << 200 << okBody() << notify(-1) << int(Caller::alice)
                                        << QStringList { QStringLiteral("Alice: captureFailed") };
    }

    // Here Alice tells Bob: the notify route of the requester.
    void notifyAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::function<QByteArray(TestCaptureProtocol &)>, prepare);
        QFETCH(int, caller);
        QFETCH(QStringList, failures);

        const std::optional<RawAnswer> answer = postToBob(kNotifyRoute, prepare(*this), Caller(caller));
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->body, body);
        if (!failures.isEmpty())
            QVERIFY(spinUntil([&] { return !m_bobOutcomes->failures.isEmpty(); }));
        QTest::qWait(200);
        QCOMPARE(m_bobOutcomes->failures, failures);
    }

    // Display 0 by default: the picture Alice gets is Bob's screen pixel for pixel. Bob keeps
    // nothing by default; Alice ends the session and reports Bob's pictures.
    void captureArrivesPixelEqual()
    {
        LogRecorder network("Network");
        QCOMPARE(alice().container().settings().state().previewCaptures, true);
        captureBob();

        const std::optional<GalleryItem> picture = waitForPictureFromBob();
        QVERIFY(picture);
        QVERIFY(picture->fileName.startsWith(QStringLiteral("Screenshot_")));
        QCOMPARE(picture->alias, std::optional(QStringLiteral("Bob")));
        const QImage image(alice().container().gallery().itemPath(*picture), "PNG");
        QCOMPARE(image.size(), QGuiApplication::primaryScreen()->geometry().size());
        QCOMPARE(firstDifference(image, Kind::Desktop, QPoint(0, 0)), QString());

        QVERIFY(aliceSessionEnded());
        QVERIFY(spinUntil([&] { return !m_aliceOutcomes->received.isEmpty(); }));
        QCOMPARE(m_aliceOutcomes->received, QStringList { bob().fingerprint() });
        QCOMPARE(capturedPictures(alice().container().gallery().state(), bob().fingerprint()),
            QList<GalleryItem> { *picture });
        QCOMPARE(m_aliceOutcomes->failures, QStringList());

        // Bob's file goes once the transfer has ended; his gallery never had it.
        QVERIFY(spinUntil([&] { return screenshotsIn(bobGallery()).isEmpty(); }));
        QCOMPARE(bob().container().gallery().state().size(), 0);
        const QStringList lines = network.lines();
        QVERIFY(lines.contains(QStringLiteral("[TCP] Sending /CAPTURE:SCREEN to Bob, 127.0.0.1")));
        QVERIFY(lines.contains(QStringLiteral("[TCP] Capture response from Bob: 200")));
        QVERIFY(lines.contains(QStringLiteral("[TCP] Received /CAPTURE from 127.0.0.1")));
        QVERIFY(lines.contains(QStringLiteral("[TCP] Allowed capture from Alice, 127.0.0.1")));
    }

    // Window mode takes the active window, whatever display the request names; the display is
    // remembered on Alice's record of Bob.
    void windowModeCapturesTheActiveWindow()
    {
        const QRect geometry(100, 60, 320, 200);
        PatternWindow window(Kind::Window, geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        X11TestSupport::setActiveWindow(window.winId());
        alice().container().settings().setCaptureMode(1);

        captureBob(7);
        const std::optional<GalleryItem> picture = waitForPictureFromBob();
        QVERIFY(picture);
        const QImage image(alice().container().gallery().itemPath(*picture), "PNG");
        QCOMPARE(image.size(), geometry.size());
        QCOMPARE(firstDifference(image, Kind::Window, QPoint(0, 0)), QString());
        QCOMPARE(alicesRecordOfBob().monitor, std::optional<qint64>(7));
    }

    // A display Bob does not have fails on Bob and reaches Alice as the capture-failed notice;
    // nothing is sent and nothing stays on Bob's side.
    void failedCaptureReachesAliceAsNotice()
    {
        LogRecorder network("Network");
        captureBob(5);
        QVERIFY(spinUntil([&] { return !m_aliceOutcomes->failures.isEmpty(); }, 30000));
        QCOMPARE(m_aliceOutcomes->failures, QStringList { QStringLiteral("Bob: captureFailed") });
        QCOMPARE(m_bobOutcomes->failures, QStringList());
        QVERIFY(network.lines().contains(QStringLiteral("[TCP] Sending /NOTIFY:-1 to Alice, 127.0.0.1")));
        QCOMPARE(screenshotsIn(bobGallery()), QStringList());
        QCOMPARE(alice().container().gallery().state().size(), 0);
        QCOMPARE(alicesRecordOfBob().monitor, std::optional<qint64>(5));
    }

    // With save_remote_captures Bob's gallery gains the picture (as his own) and keeps the file;
    // Alice's pictures of Bob leave out those in the trash.
    void keptOnBobAndAnnouncedOnAlice()
    {
        bob().container().settings().setSaveRemoteCaptures(true);
        const GalleryItem trashed = GalleryItem::create(QStringLiteral("old.png"),
            QDateTime::currentDateTimeUtc(), bob().fingerprint(), QStringLiteral("Bob"))
                                        .copyWith({ .whenDeleted = QDateTime::currentDateTimeUtc() });
        waitForTask(alice().container().gallery().addOrReplaceGalleryItem(trashed));

        captureBob(0);
        const std::optional<GalleryItem> picture = waitForPictureFromBob(2);
        QVERIFY(picture);
        QVERIFY(spinUntil([&] { return !m_aliceOutcomes->received.isEmpty(); }));
        QCOMPARE(capturedPictures(alice().container().gallery().state(), bob().fingerprint()),
            QList<GalleryItem> { *picture });

        const QList<GalleryItem> bobs = bob().container().gallery().state();
        QCOMPARE(bobs.size(), 1);
        QCOMPARE(bobs.first().fileName, picture->fileName);
        QCOMPARE(bobs.first().fingerprint, std::nullopt);
        QCOMPARE(sha1OfFile(bob().container().gallery().itemPath(bobs.first())),
            sha1OfFile(alice().container().gallery().itemPath(*picture)));
    }

    // Two requests answered in the same second: Bob's two captures never share a file, the
    // second is named "-2". A pair that straddles a second boundary is tried again.
    void sameSecondCapturesGetTwoNames()
    {
        bob().container().settings().setSaveRemoteCaptures(true);
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Start right after a second begins, so both requests land in it.
            spinUntil([] { return QTime::currentTime().msec() < 100; }, 2000);
            waitForTask([](AppContainer &alice, Device bob) -> QCoro::Task<void> {
                QCoro::Task<void> first = alice.captureOperations().captureDevice(bob, 0);
                QCoro::Task<void> second = alice.captureOperations().captureDevice(bob, 0);
                co_await first;
                co_await second;
            }(alice().container(), bobDevice()));
            QVERIFY(spinUntil(
                [&] { return bob().container().gallery().state().size() == 2 * (attempt + 1); }, 60000));
            const QList<GalleryItem> items = bob().container().gallery().state();
            const QString newer = items.at(0).fileName;
            const QString older = items.at(1).fileName;
            QVERIFY(newer != older);
            if (QString(newer).remove(QStringLiteral("-2")) != QString(older).remove(QStringLiteral("-2")))
                continue;
            QCOMPARE(QStringList({ newer, older }).filter(QStringLiteral("-2.png")).size(), 1);
            return;
        }
        QFAIL("no two captures fell into the same second");
    }

    void requestFailures_data()
    {
        QTest::addColumn<std::function<void(TestCaptureProtocol &)>>("prepare");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<bool>("pairingOffered");
        using Prepare = std::function<void(TestCaptureProtocol &)>;
        QTest::newRow("401: Bob forgot Alice") << Prepare([](TestCaptureProtocol &t) {
            waitForTask(t.bob().container().pairedDevices().removePairedDevice(t.alice().fingerprint()));
        }) << QStringList { QStringLiteral("Bob: notPaired") }
                                               << true;
        QTest::newRow("403: no permission") << Prepare([](TestCaptureProtocol &t) {
            waitForTask(t.bob().container().pairedDevices().addOrReplacePairedDevice(
                t.bobsRecordOfAlice().copyWith({ .allowCapture = false })));
        }) << QStringList { QStringLiteral("Bob: permissionMissing") }
                                            << false;
        QTest::newRow("409: Bob is receiving")
            << Prepare([](TestCaptureProtocol &t) { t.setBobsSession(true); })
            << QStringList { QStringLiteral("Bob: busy") } << false;
        QTest::newRow("offline") << Prepare([](TestCaptureProtocol &t) { t.bob().stopServer(); })
                                 << QStringList { QStringLiteral("Bob: offline") } << false;
        QTest::newRow("offline, edited name") << Prepare([](TestCaptureProtocol &t) {
            waitForTask(t.alice().container().pairedDevices().addOrReplacePairedDevice(
                t.alicesRecordOfBob().copyWith({ .editedAlias = QStringLiteral("Desk") })));
            t.bob().stopServer();
        }) << QStringList { QStringLiteral("Desk: offline") }
                                              << false;
    }

    // Alice's reactions to a request that failed: the failure by kind, and for "not paired" a new
    // pairing offered 2 s later.
    void requestFailures()
    {
        QFETCH(std::function<void(TestCaptureProtocol &)>, prepare);
        QFETCH(QStringList, failures);
        QFETCH(bool, pairingOffered);
        prepare(*this);

        QStringList pairingQuestions;
        qint64 askedAfterMs = -1;
        QElapsedTimer sinceFailure;
        connect(&alice().container().captureRequester(), &CaptureRequester::captureFailed, this,
            [&] { sinceFailure.start(); });
        alice().container().pairingRequester().setConfirmation({
            .canAsk = [] { return true; },
            .ask = [&](QString alias) -> QCoro::Task<bool> {
                askedAfterMs = sinceFailure.isValid() ? sinceFailure.elapsed() : -1;
                pairingQuestions.append(alias);
                co_return false;
            },
        });

        captureBob();
        QCOMPARE(m_aliceOutcomes->failures, failures);
        if (pairingOffered) {
            QVERIFY(spinUntil([&] { return !pairingQuestions.isEmpty(); }));
            QCOMPARE(pairingQuestions, QStringList { QStringLiteral("Bob") });
            QVERIFY2(askedAfterMs >= 1900, qPrintable(QString::number(askedAfterMs)));
        } else {
            QCOMPARE(pairingQuestions, QStringList());
        }
        alice().container().pairingRequester().setConfirmation({});
        QCOMPARE(alice().container().gallery().state().size(), 0);
    }

    // A device without a complete pairing is offered a pairing at once instead of a capture.
    void unpairedDeviceIsOfferedPairing()
    {
        QStringList pairingQuestions;
        alice().container().pairingRequester().setConfirmation({
            .canAsk = [] { return true; },
            .ask = [&](QString alias) -> QCoro::Task<bool> {
                pairingQuestions.append(alias);
                co_return false;
            },
        });
        waitForTask(alice().container().pairedDevices().addOrReplacePairedDevice(
            alicesRecordOfBob().copyWith({ .pairId = std::nullopt })));
        captureBob();
        QCOMPARE(pairingQuestions, QStringList { QStringLiteral("Bob") });
        alice().container().pairingRequester().setConfirmation({});
        QTest::qWait(300);
        QCOMPARE(screenshotsIn(bobGallery()), QStringList());
    }

    // The capture of this device: the window steps aside and comes back, the picture is Alice's
    // own and is reported; a display she lacks is reported as failed, and the window comes back
    // all the same.
    void localCapture()
    {
        m_aliceOutcomes->windowVisible = true;
        waitForTask(alice().container().localCapture().captureThisDevice(0, std::nullopt));
        QCOMPARE(m_aliceOutcomes->hides, 1);
        QCOMPARE(m_aliceOutcomes->shows, 1);
        const QList<GalleryItem> items = alice().container().gallery().state();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().fingerprint, std::nullopt);
        QCOMPARE(firstDifference(QImage(alice().container().gallery().itemPath(items.first()), "PNG"),
                     Kind::Desktop, QPoint(0, 0)),
            QString());
        QCOMPARE(m_aliceOutcomes->captured, 1);
        QCOMPARE(capturedPictures(alice().container().gallery().state(), std::nullopt), items);

        waitForTask(alice().container().localCapture().captureThisDevice(0, 3));
        QCOMPARE(m_aliceOutcomes->failures,
            QStringList { OutcomesRecorder::kThisDevice + QStringLiteral(": captureFailed") });
        QCOMPARE(m_aliceOutcomes->captured, 1);
        QCOMPARE(m_aliceOutcomes->shows, 2);
        QCOMPARE(alice().container().gallery().state().size(), 1);
    }

    // Names are held from the moment they are chosen until the picture is written.
    void captureNamesAreHeldUntilReleased()
    {
        const QString folder = aliceGallery();
        const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 3));
        CaptureNames names;
        auto first = names.reserve(folder, at);
        auto second = names.reserve(folder, at);
        QCOMPARE(first->fileName(), QStringLiteral("Screenshot_2026-03-07_09.05.03.png"));
        QCOMPARE(second->fileName(), QStringLiteral("Screenshot_2026-03-07_09.05.03-2.png"));
        // A name whose capture failed (no file) is free again once released.
        first.reset();
        QCOMPARE(names.reserve(folder, at)->fileName(), QStringLiteral("Screenshot_2026-03-07_09.05.03.png"));
    }
};

QTEST_MAIN(TestCaptureProtocol)
#include "tst_capture_protocol.moc"
