#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/records/AnswerChannel.h"
#include "core/records/CancelHandle.h"
#include "core/records/CrossFile.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/GalleryItem.h"
#include "core/records/LogEntry.h"
#include "core/records/NearbyDevicesState.h"
#include "core/records/NetworkState.h"
#include "core/records/ReceiveSessionState.h"
#include "core/records/SendSessionState.h"
#include "core/records/ServerState.h"
#include "core/records/StoredSecurityContext.h"

using namespace std::chrono_literals;

namespace {

FavoriteDevice favorite()
{
    return FavoriteDevice { .id = QStringLiteral("tok1"),
        .fingerprint = QStringLiteral("ab12"),
        .ip = QStringLiteral("192.168.1.20"),
        .port = 49283,
        .alias = QStringLiteral("Office"),
        .deviceType = DeviceType::windows,
        .deviceModel = QStringLiteral("Tower"),
        .pairId = QStringLiteral("tok2"),
        .allowCapture = true,
        .hideDevice = false,
        .monitor = 1,
        .editedAlias = QStringLiteral("Boss PC") };
}

Device device(const char *ip)
{
    return Device { .ip = QString::fromLatin1(ip),
        .port = 49283,
        .fingerprint = QStringLiteral("ab12"),
        .alias = QStringLiteral("Office"),
        .deviceType = DeviceType::windows };
}

FileDto fileDto(const char *id)
{
    return FileDto { .id = QString::fromLatin1(id),
        .fileName = QStringLiteral("shot.png"),
        .size = 2048,
        .fileType = FileType::image };
}

ReceiveSessionState receiveSession()
{
    return ReceiveSessionState {
        .sessionId = QStringLiteral("s1"),
        .status = SessionStatus::waiting,
        .sender = device("10.0.0.2"),
        .files = { { QStringLiteral("f1"), ReceivingFile { .file = fileDto("f1") } } },
        .destinationDirectory = QStringLiteral("/tmp/Gallery"),
        .responseHandler = std::make_shared<AnswerChannel>(),
    };
}

} // namespace

class TestRecordsState : public QObject
{
    Q_OBJECT
private slots:
    void favoriteCopyTellsUnnamedFromCleared_data()
    {
        QTest::addColumn<FavoriteDevice::Changes>("changes");
        QTest::addColumn<FavoriteDevice>("expected");
        const FavoriteDevice base = favorite();
        QTest::newRow("nothing named") << FavoriteDevice::Changes {} << base;

        FavoriteDevice cleared = base;
        cleared.pairId.reset();
        cleared.monitor.reset();
        cleared.editedAlias.reset();
        QTest::newRow("clearables cleared") << FavoriteDevice::Changes {
            .pairId = std::nullopt, .monitor = std::nullopt, .editedAlias = std::nullopt
        } << cleared;

        FavoriteDevice replaced = base;
        replaced.ip = QStringLiteral("10.9.9.9");
        replaced.port = 50000;
        replaced.alias = QStringLiteral("Renamed");
        replaced.pairId = QStringLiteral("tok3");
        replaced.allowCapture = false;
        replaced.hideDevice = true;
        replaced.monitor = 0;
        replaced.editedAlias = QStringLiteral("Mine");
        QTest::newRow("everything replaced") << FavoriteDevice::Changes { .ip = QStringLiteral("10.9.9.9"),
            .port = 50000,
            .alias = QStringLiteral("Renamed"),
            .pairId = QStringLiteral("tok3"),
            .allowCapture = false,
            .hideDevice = true,
            .monitor = 0,
            .editedAlias = QStringLiteral("Mine") }
                                             << replaced;

        FavoriteDevice oneCleared = base;
        oneCleared.monitor.reset();
        oneCleared.hideDevice = true;
        QTest::newRow("one cleared, one set")
            << FavoriteDevice::Changes { .hideDevice = true, .monitor = std::nullopt } << oneCleared;

        // An optional handed over as it is: empty clears, a value sets.
        FavoriteDevice fromOptional = base;
        fromOptional.editedAlias.reset();
        fromOptional.pairId = QStringLiteral("tok9");
        QTest::newRow("from optionals") << FavoriteDevice::Changes {
            .pairId = std::optional<QString>(QStringLiteral("tok9")), .editedAlias = std::optional<QString>()
        } << fromOptional;
    }
    void favoriteCopyTellsUnnamedFromCleared()
    {
        QFETCH(FavoriteDevice::Changes, changes);
        QFETCH(FavoriteDevice, expected);
        QCOMPARE(favorite().copyWith(changes), expected);
    }

    void galleryItemCopy()
    {
        const QDateTime when(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);
        const GalleryItem item = GalleryItem::create(QStringLiteral("a.png"), when);
        const GalleryItem trashed = item.copyWith({ .whenDeleted = when });
        QCOMPARE(trashed.whenDeleted, when);
        QCOMPARE(trashed.id, item.id);
        const GalleryItem renamed = trashed.copyWith({ .fileName = QStringLiteral("b.png"), .version = 2 });
        QCOMPARE(renamed.whenDeleted, when); // not named: kept
        QCOMPARE(renamed.fileName, QStringLiteral("b.png"));
        QCOMPARE(renamed.version, qint64(2));
        const GalleryItem restored = renamed.copyWith({ .whenDeleted = std::nullopt });
        QVERIFY(!restored.whenDeleted);
        QCOMPARE(restored.fileName, QStringLiteral("b.png"));
    }

    void serverStateCopyClearingTheSessionKeepsTheRest()
    {
        const auto server = std::make_shared<QObject>();
        const auto pairing = std::make_shared<AnswerChannel>();
        const ServerState state { .httpServer = server,
            .alias = QStringLiteral("Desk"),
            .port = 49283,
            .session = receiveSession(),
            .pairFingerprint = QStringLiteral("cd34"),
            .pairResponseHandler = pairing };
        const ServerState copy = state.copyWith({ .session = std::nullopt });
        QVERIFY(!copy.session);
        QCOMPARE(copy.httpServer, server);
        QCOMPARE(copy.alias, QStringLiteral("Desk"));
        QCOMPARE(copy.port, qint64(49283));
        QCOMPARE(copy.pairFingerprint, QStringLiteral("cd34"));
        QCOMPARE(copy.pairResponseHandler, pairing);
        QVERIFY(copy != state);

        const ServerState noPairing
            = state.copyWith({ .pairFingerprint = std::nullopt, .pairResponseHandler = std::nullopt });
        QVERIFY(!noPairing.pairFingerprint);
        QVERIFY(!noPairing.pairResponseHandler);
        QVERIFY(noPairing.session);
        QCOMPARE(state.copyWith({}), state);
    }

    void handlesCompareByIdentity()
    {
        const auto server = std::make_shared<QObject>();
        const ServerState a { .httpServer = server, .alias = QStringLiteral("Desk"), .port = 1 };
        ServerState b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.httpServer = std::make_shared<QObject>();
        QVERIFY(a != b);
        const ServerState withChannel
            = a.copyWith({ .pairResponseHandler = std::make_shared<AnswerChannel>() });
        QVERIFY(withChannel != a.copyWith({ .pairResponseHandler = std::make_shared<AnswerChannel>() }));
    }

    void receivingFileCopyStartsAnUpload()
    {
        const ReceivingFile accepted { .file = fileDto("f1"),
            .status = FileStatus::queue,
            .token = QStringLiteral("t1"),
            .desiredName = QStringLiteral("shot.png") };
        const ReceivingFile sending = accepted.copyWith({ .status = FileStatus::sending,
            .token = std::nullopt,
            .path = QStringLiteral("/g/shot-1.png") });
        QCOMPARE(sending.file, accepted.file);
        QCOMPARE(sending.desiredName, QStringLiteral("shot.png"));
        QVERIFY(!sending.token);
        QCOMPARE(sending.path, QStringLiteral("/g/shot-1.png"));
        QCOMPARE(sending.status, FileStatus::sending);
        const ReceivingFile failed
            = sending.copyWith({ .status = FileStatus::failed, .errorMessage = QStringLiteral("disk full") });
        QCOMPARE(failed.path, sending.path);
        QCOMPARE(failed.errorMessage, QStringLiteral("disk full"));
    }

    void receiveSessionCopyAcceptsTheFiles()
    {
        const ReceiveSessionState session = receiveSession();
        auto files = session.files;
        files[QStringLiteral("f1")] = files[QStringLiteral("f1")].copyWith({ .token = QStringLiteral("t") });
        const ReceiveSessionState accepted = session.copyWith(
            { .status = SessionStatus::sending, .files = files, .responseHandler = std::nullopt });
        QVERIFY(!accepted.responseHandler);
        QCOMPARE(accepted.files.at(QStringLiteral("f1")).token, QStringLiteral("t"));
        QCOMPARE(accepted.sender, session.sender);
        QCOMPARE(accepted.destinationDirectory, session.destinationDirectory);
        const ReceiveSessionState started = accepted.copyWith({ .startTime = 1000 });
        const ReceiveSessionState ended
            = started.copyWith({ .status = SessionStatus::finished, .endTime = 2000 });
        QCOMPARE(ended.startTime, qint64(1000));
        QCOMPARE(ended.endTime, qint64(2000));
        QVERIFY(!ended.copyWith({ .startTime = std::nullopt }).startTime);
    }

    void sendSessionCopyNamingOnlyTheStatusKeepsTheRest()
    {
        const SendSessionState session { .sessionId = QStringLiteral("c1"),
            .remoteSessionId = QStringLiteral("r1"),
            .status = SessionStatus::sending,
            .target = device("10.0.0.3"),
            .files = { { QStringLiteral("f1"), SendingFile { .file = fileDto("f1") } } },
            .startTime = 10,
            .endTime = 20,
            .cancelToken = std::make_shared<CancelHandle>(),
            .errorMessage = QStringLiteral("late") };
        const SendSessionState copy = session.copyWith({ .status = SessionStatus::finishedWithErrors });
        QCOMPARE(copy.status, SessionStatus::finishedWithErrors);
        QCOMPARE(copy.remoteSessionId, session.remoteSessionId);
        QCOMPARE(copy.startTime, session.startTime);
        QCOMPARE(copy.endTime, session.endTime);
        QCOMPARE(copy.errorMessage, session.errorMessage);
        QCOMPARE(copy.cancelToken, session.cancelToken);
        QCOMPARE(copy.files, session.files);
        const SendSessionState cleared = session.copyWith({ .remoteSessionId = std::nullopt,
            .startTime = std::nullopt,
            .endTime = std::nullopt,
            .errorMessage = std::nullopt });
        QVERIFY(!cleared.remoteSessionId && !cleared.startTime && !cleared.endTime && !cleared.errorMessage);
        QCOMPARE(cleared.status, SessionStatus::sending);
    }

    void sendingFileCopy()
    {
        const SendingFile file {
            .file = fileDto("f1"), .status = FileStatus::queue, .token = QStringLiteral("t")
        };
        const SendingFile skipped = file.copyWith({ .status = FileStatus::skipped, .token = std::nullopt });
        QVERIFY(!skipped.token);
        const SendingFile failed
            = file.copyWith({ .status = FileStatus::failed, .errorMessage = QStringLiteral("e") });
        QCOMPARE(failed.token, QStringLiteral("t"));
        QCOMPARE(failed.errorMessage, QStringLiteral("e"));
    }

    void nearbyDevicesState()
    {
        QCOMPARE(NearbyDevicesState {},
            (NearbyDevicesState {
                .runningIps = {}, .devices = {}, .scanningNow = false, .discoverable = true }));
        const NearbyDevicesState state = NearbyDevicesState {}.copyWith({ .runningIps
            = std::set<QString> { QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.2") },
            .devices = std::map<QString, Device> { { QStringLiteral("10.0.0.2"), device("10.0.0.2") } } });
        QCOMPARE(state.scanningNow, false);
        QVERIFY(state.discoverable);
        const NearbyDevicesState scanning = state.copyWith({ .scanningNow = true });
        QCOMPARE(scanning.devices, state.devices);
        QCOMPARE(scanning.runningIps, state.runningIps);
        QVERIFY(scanning != state);
        QVERIFY(
            state.toString().startsWith(QStringLiteral("NearbyDevicesState(runningIps: (10.0.0.2, 10.0.0.9), "
                                                       "devices: {10.0.0.2: Device(ip: 10.0.0.2, ")));
        QVERIFY(state.toString().endsWith(QStringLiteral("}, scanningNow: false, discoverable: true)")));
    }

    void deviceTextForm()
    {
        QCOMPARE(device("10.0.0.2").toString(),
            QStringLiteral("Device(ip: 10.0.0.2, port: 49283, fingerprint: ab12, alias: Office, "
                           "deviceModel: null, deviceType: DeviceType.windows, monitorCount: null)"));
    }

    void galleryItemTextFormShowsTimes()
    {
        GalleryItem item { .id = QStringLiteral("i"),
            .fileName = QStringLiteral("a.png"),
            .timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 789), Qt::UTC),
            .fingerprint = QStringLiteral("ab") };
        QCOMPARE(item.toString(),
            QStringLiteral("GalleryItem(id: i, fileName: a.png, timestamp: 2024-05-01 12:34:56.789Z, "
                           "fingerprint: ab, alias: null, whenDeleted: null, version: 0)"));
        // A local time has no Z.
        item.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 7), Qt::LocalTime);
        QVERIFY(item.toString().contains(QStringLiteral("timestamp: 2024-05-01 12:34:56.007, ")));
    }

    void crossFileHasItsOwnTextForm()
    {
        const CrossFile file { .name = QStringLiteral("shot.png"),
            .fileType = FileType::image,
            .size = 5,
            .thumbnail = QByteArray(2048, 'x'),
            .path = QStringLiteral("/g/shot.png"),
            .timestamp = QDateTime::currentDateTimeUtc(),
            .alias = QStringLiteral("hidden") };
        QCOMPARE(file.toString(),
            QStringLiteral("CrossFile(name: shot.png, fileType: FileType.image, size: 5, "
                           "thumbnail: 2048, path: /g/shot.png, bytes: null)"));
        const CrossFile inMemory {
            .name = QStringLiteral("a.txt"), .fileType = FileType::text, .size = 3, .bytes = QByteArray("abc")
        };
        QCOMPARE(inMemory.toString(),
            QStringLiteral("CrossFile(name: a.txt, fileType: FileType.text, size: 3, "
                           "thumbnail: null, path: null, bytes: 3)"));
    }

    void sendingFileTextFormCountsThumbnailBytes()
    {
        const SendingFile file {
            .file = fileDto("f1"), .status = FileStatus::queue, .thumbnail = QByteArray(2048, '\0')
        };
        const QString text = file.toString();
        QVERIFY(text.startsWith(
            QStringLiteral("SendingFile(file: FileDto(id: f1, fileName: shot.png, size: 2048, "
                           "fileType: FileType.image, ")));
        QVERIFY(text.endsWith(
            QStringLiteral("status: FileStatus.queue, token: null, thumbnail: 2048, path: null, "
                           "bytes: null, errorMessage: null)")));
    }

    void sessionTextForms()
    {
        const auto cancel = std::make_shared<CancelHandle>();
        const SendSessionState session { .sessionId = QStringLiteral("c1"),
            .status = SessionStatus::canceledByReceiver,
            .target = device("10.0.0.3"),
            .startTime = 1714566896789,
            .cancelToken = cancel };
        const QString text = session.toString();
        QVERIFY(text.startsWith(
            QStringLiteral("SendSessionState(sessionId: c1, remoteSessionId: null, "
                           "status: SessionStatus.canceledByReceiver, target: Device(ip: 10.0.0.3, ")));
        QVERIFY(text.endsWith(
            QStringLiteral("files: {}, startTime: 1714566896789, endTime: null, "
                           "cancelToken: CancelHandle(cancelled: false), errorMessage: null)")));
        QVERIFY(receiveSession().toString().contains(
            QStringLiteral("files: {f1: ReceivingFile(file: FileDto(id: f1, ")));
        const ServerState server { .alias = QStringLiteral("Desk"), .port = 1 };
        QCOMPARE(server.toString(),
            QStringLiteral("ServerState(httpServer: null, alias: Desk, port: 1, session: null, "
                           "pairFingerprint: null, pairResponseHandler: null)"));
        QVERIFY(server.copyWith({ .pairResponseHandler = std::make_shared<AnswerChannel>() })
                    .toString()
                    .endsWith(QStringLiteral("pairResponseHandler: AnswerChannel(closed: false))")));
        QCOMPARE((NetworkState { .localIps = { QStringLiteral("10.0.0.2"), QStringLiteral("192.168.1.4") },
                      .initialized = true })
                     .toString(),
            QStringLiteral("NetworkState(localIps: (10.0.0.2, 192.168.1.4), initialized: true)"));
    }

    void securityContextTextFormHidesTheKey()
    {
        const StoredSecurityContext context { .privateKey = QStringLiteral("MIIEsecretKEY"),
            .certificate = QStringLiteral("MIIC"),
            .certificateHash = QStringLiteral("ab") };
        QVERIFY(!context.toString().contains(QStringLiteral("secret")));
        QCOMPARE(context.toString(),
            QStringLiteral("StoredSecurityContext(privateKey: <hidden>, "
                           "certificate: MIIC, certificateHash: ab)"));
    }

    void cancelHandleFiresOnce()
    {
        CancelHandle handle;
        QSignalSpy spy(&handle, &CancelHandle::cancelled);
        QVERIFY(!handle.isCancelled());
        handle.cancel();
        handle.cancel();
        QVERIFY(handle.isCancelled());
        QCOMPARE(spy.count(), 1);
    }

    void answerChannelDeliversOneAnswer()
    {
        auto channel = std::make_shared<AnswerChannel>();
        QTimer::singleShot(10ms, channel.get(), [channel] {
            channel->send(true);
            channel->send(false); // ignored: the channel is closed
        });
        QCOMPARE(QCoro::waitFor(waitForAnswer(channel, 5s)), std::optional<bool>(true));
        QVERIFY(channel->isClosed());
        // Asking again after the answer came gives it at once.
        QCOMPARE(QCoro::waitFor(waitForAnswer(channel, 0ms)), std::optional<bool>(true));
    }

    void answerChannelClosedOrSilentGivesNothing()
    {
        auto closed = std::make_shared<AnswerChannel>();
        QTimer::singleShot(10ms, closed.get(), [closed] { closed->close(); });
        QCOMPARE(QCoro::waitFor(waitForAnswer(closed, 5s)), std::optional<bool>());
        closed->send(true);
        QCOMPARE(closed->answer(), std::optional<bool>());

        auto silent = std::make_shared<AnswerChannel>();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QCoro::waitFor(waitForAnswer(silent, 50ms)), std::optional<bool>());
        QVERIFY(timer.elapsed() >= 40);
        QVERIFY(!silent->isClosed());
    }
};

QTEST_GUILESS_MAIN(TestRecordsState)
#include "tst_records_state.moc"
