#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include "FileSizeLimit.h"
#include "TransferTestSupport.h"
#include "core/records/JsonText.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/IncomingTransfer.h"
#include "protocol/transfer/OutgoingTransfers.h"
#include "protocol/transfer/SendSessionsNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"

namespace {

constexpr qint64 MiB = 1024 * 1024;

QByteArray uploadTarget(const QString &sessionId, const QString &fileId, const QString &token)
{
    return QStringLiteral("/zunaro/remote/upload?sessionId=%1&fileId=%2&token=%3")
        .arg(sessionId, fileId, token)
        .toUtf8();
}

FileDto announced(const QString &id, const QString &name, qint64 size)
{
    return FileDto { .id = id, .fileName = name, .size = size, .fileType = FileType::image };
}

} // namespace

// Files sent from Alice to Bob, paired and over TLS: whole sessions, every refusal of the
// receiving routes, cut connections, cancels and the idle watchdog. Nothing partial stays.
class TestTransferPeers : public QObject
{
    Q_OBJECT

    std::unique_ptr<PairedPeers> m_peers;

    TestInstance &alice() { return *m_peers->alice; }
    TestInstance &bob() { return *m_peers->bob; }
    std::optional<ReceiveSessionState> bobSession() { return bob().container().server().state()->session; }

    // A raw connection to Bob's server presenting Alice's certificate (or none).
    std::unique_ptr<RawTlsConnection> connectToBob(bool asAlice = true)
    {
        return std::make_unique<RawTlsConnection>(quint16(bob().port()),
            QHostAddress(QStringLiteral("127.0.0.1")),
            asAlice ? std::optional(PairedPeers::identityOf(alice())) : std::nullopt);
    }

    // Announces the files to Bob as Alice; the accepted session.
    PrepareUploadResponseDto announce(const QList<FileDto> &files)
    {
        PrepareUploadRequestDto request { .pairId = m_peers->bobToken() };
        for (const FileDto &file : files)
            request.files.emplace(file.id, file);
        const std::optional<RawAnswer> answer
            = connectToBob()->request("POST", "/zunaro/remote/pre-upload", toJsonBytes(request));
        if (!answer || answer->status != 200)
            qFatal("pre-upload refused: %s", answer ? answer->body.constData() : "no answer");
        return fromJsonBytes<PrepareUploadResponseDto>(answer->body);
    }

    QStringList bobsGalleryFiles() { return filesBelow(PairedPeers::galleryDir(bob())); }

private slots:
    void init() { m_peers = std::make_unique<PairedPeers>(); }
    void cleanup() { m_peers.reset(); }

    void aSessionOfThreeFilesArrivesWhole()
    {
        QTemporaryDir source;
        // The big one is many times every buffer on the way; more only costs time on a slow
        // machine (bench/upload sends 100 MiB).
        const QList<std::pair<QString, qint64>> sizes {
            { QStringLiteral("empty.png"), 0 },
            { QStringLiteral("one.png"), MiB },
            { QStringLiteral("big.bin"), 64 * MiB },
        };
        QList<CrossFile> files;
        QMap<QString, QByteArray> hashes;
        for (const auto &[name, size] : sizes) {
            const QString path = makeSparseFile(source.filePath(name), size, quint32(size));
            files.append(CrossFile {
                .name = name, .fileType = fileTypeFromExtension(name), .size = size, .path = path });
            hashes.insert(name, sha1OfFile(path));
        }

        LogRecorder network("Network");
        waitForTask(alice().container().outgoingTransfers().sendFilesToDevice(
            files, m_peers->bobToken(), QStringLiteral("s1"), PairedPeers::deviceOf(bob())));

        // A session that succeeded is gone from the sender, with its progress.
        QVERIFY2(!alice().container().sendSessions().session(QStringLiteral("s1")),
            qPrintable(network.lines().mid(qMax(0, network.lines().size() - 8)).join(QLatin1Char('\n'))));
        QVERIFY(!alice().container().transferProgress().state().contains(QStringLiteral("s1")));
        QVERIFY(network.lines().contains(QStringLiteral("[TCP] Uploading finished successfully")));

        const QString gallery = PairedPeers::galleryDir(bob());
        QCOMPARE(bobsGalleryFiles(), (QStringList { "big.bin", "empty.png", "one.png" }));
        for (const auto &[name, size] : sizes) {
            QCOMPARE(QFileInfo(gallery + QLatin1Char('/') + name).size(), size);
            QCOMPARE(sha1OfFile(gallery + QLatin1Char('/') + name), hashes.value(name));
        }
        const QList<GalleryItem> items = bob().container().gallery().state();
        QCOMPARE(items.size(), 3);
        for (const GalleryItem &item : items) {
            QVERIFY(hashes.contains(item.fileName));
            QCOMPARE(item.fingerprint, std::optional(alice().fingerprint()));
            QCOMPARE(item.alias, std::optional(QStringLiteral("Alice")));
        }
        // The completed session is handed on and ends, so the next transfer is not blocked.
        QVERIFY(spinUntil([&] { return !bobSession(); }));
    }

    void refusalsLeaveNothingPartial()
    {
        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f1"), QStringLiteral("a.png"), 1000),
                announced(QStringLiteral("f2"), QStringLiteral("b.png"), 10),
                announced(QStringLiteral("f3"), QStringLiteral("c.png"), MiB) });
        QCOMPARE(session.files.size(), 3u);
        const QString id = session.sessionId;
        QCOMPARE(bobSession()->status, SessionStatus::sending);
        QCOMPARE(bobSession()->sender.fingerprint, alice().fingerprint());

        // A second session, from the same device or any other, waits its turn.
        PrepareUploadRequestDto again { .pairId = m_peers->bobToken() };
        again.files.emplace(QStringLiteral("x"), announced(QStringLiteral("x"), QStringLiteral("x.png"), 1));
        QCOMPARE(connectToBob()->request("POST", "/zunaro/remote/pre-upload", toJsonBytes(again))->body,
            errorBody("Blocked by another session"));

        const auto upload
            = [&](const QString &fileId, const QString &token, const QByteArray &body, bool asAlice = true) {
                  return connectToBob(asAlice)
                      ->request("POST", uploadTarget(id, fileId, token), body, "image/png")
                      .value();
              };
        QCOMPARE(upload(QStringLiteral("f1"), QStringLiteral("wrong"), QByteArray(1000, 'a')).body,
            errorBody("Invalid token", "TOKEN_INVALID"));
        QCOMPARE(upload(QStringLiteral("nope"), session.files.at(QStringLiteral("f1")), QByteArray(1000, 'a'))
                     .body,
            errorBody("Invalid token", "TOKEN_INVALID"));
        // The right token from a caller without Alice's certificate is not Alice.
        const RawAnswer stranger
            = upload(QStringLiteral("f1"), session.files.at(QStringLiteral("f1")), "x", false);
        QCOMPARE(stranger.status, 403);
        QCOMPARE(stranger.body, errorBody("Invalid IP address: 127.0.0.1", "SESSION_INVALID"));

        const RawAnswer shortBody
            = upload(QStringLiteral("f1"), session.files.at(QStringLiteral("f1")), QByteArray(999, 'a'));
        QCOMPARE(shortBody.status, 500);
        QCOMPARE(shortBody.body, errorBody("Size mismatch: expected 1000, got 999", "SIZE_MISMATCH"));
        QCOMPARE(bobSession()->files.at(QStringLiteral("f1")).status, FileStatus::failed);
        // The token worked once.
        QCOMPARE(
            upload(QStringLiteral("f1"), session.files.at(QStringLiteral("f1")), QByteArray(1000, 'a')).body,
            errorBody("Invalid token", "TOKEN_INVALID"));
        // A body longer than announced is refused as soon as it is.
        QVERIFY(bobsGalleryFiles().isEmpty());

        // A connection cut in the middle of a body.
        auto cut = connectToBob();
        cut->send("POST " + uploadTarget(id, QStringLiteral("f3"), session.files.at(QStringLiteral("f3")))
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(MiB) + "\r\n\r\n"
            + QByteArray(MiB / 2, 'c'));
        QVERIFY(cut->flush());
        QVERIFY(spinUntil(
            [&] { return bobSession()->files.at(QStringLiteral("f3")).status == FileStatus::sending; }));
        cut->abort();
        QVERIFY(spinUntil(
            [&] { return bobSession()->files.at(QStringLiteral("f3")).status == FileStatus::failed; }));
        QVERIFY(bobsGalleryFiles().isEmpty());

        // The last file completes the session with errors; only it is in the gallery.
        const RawAnswer last
            = upload(QStringLiteral("f2"), session.files.at(QStringLiteral("f2")), "0123456789");
        QCOMPARE(last.status, 200);
        QCOMPARE(last.body, QByteArray("{}"));
        QCOMPARE(bobsGalleryFiles(), QStringList { QStringLiteral("b.png") });
        QCOMPARE(bob().container().gallery().state().size(), 1);
        QVERIFY(spinUntil([&] { return !bobSession(); }));
    }

    // The receiving program goes away in the middle of a body: the upload's end, which comes
    // later from the event loop, touches nothing of it.
    void theReceiverEndingDuringAnUploadLeavesNothing()
    {
        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), MiB) });
        auto upload = connectToBob();
        upload->send("POST "
            + uploadTarget(session.sessionId, QStringLiteral("f"), session.files.at(QStringLiteral("f")))
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(MiB) + "\r\n\r\n"
            + QByteArray(MiB / 2, 'c'));
        QVERIFY(upload->flush());
        QVERIFY(spinUntil(
            [&] { return bobSession()->files.at(QStringLiteral("f")).status == FileStatus::sending; }));

        m_peers->bob.reset();
        // Long enough for the connection's end to reach the upload; a use of what is gone fails
        // the sanitizer build here.
        QTest::qWait(500);
        QVERIFY(upload->isClosed());
    }

    void aBodyLongerThanAnnouncedIsRefused()
    {
        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), 10) });
        const std::optional<RawAnswer> answer = connectToBob()->request("POST",
            uploadTarget(session.sessionId, QStringLiteral("f"), session.files.at(QStringLiteral("f"))),
            QByteArray(4 * MiB, 'x'), "image/png");
        QVERIFY(answer);
        QCOMPARE(answer->status, 500);
        QVERIFY2(answer->body.contains("SIZE_MISMATCH"), answer->body);
        QVERIFY(bobsGalleryFiles().isEmpty());
    }

    void callersWithoutThePairedCertificateAreUnpaired()
    {
        PrepareUploadRequestDto request { .pairId = m_peers->bobToken() };
        request.files.emplace(
            QStringLiteral("f"), announced(QStringLiteral("f"), QStringLiteral("a.png"), 1));
        const std::optional<RawAnswer> answer
            = connectToBob(false)->request("POST", "/zunaro/remote/pre-upload", toJsonBytes(request));
        QCOMPARE(answer->status, 401);
        QCOMPARE(answer->body, errorBody("Unpaired devices"));
        QVERIFY(!bobSession());

        PrepareUploadRequestDto empty { .pairId = m_peers->bobToken() };
        QCOMPARE(connectToBob()->request("POST", "/zunaro/remote/pre-upload", toJsonBytes(empty))->body,
            errorBody("Request must contain at least one file"));
    }

    void aFailedGalleryUpdateLeavesNoFile()
    {
        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), 3) });
        // Bob's preference file can no longer be replaced: a folder stands in its place.
        const QString prefs = bob().applicationSupportFolder() + QStringLiteral("/preferences.json");
        QVERIFY(QFile::remove(prefs));
        QVERIFY(QDir().mkpath(prefs));

        const std::optional<RawAnswer> answer = connectToBob()->request("POST",
            uploadTarget(session.sessionId, QStringLiteral("f"), session.files.at(QStringLiteral("f"))),
            "abc", "image/png");
        QCOMPARE(answer->status, 500);
        QVERIFY2(answer->body.contains(R"("code":"WRITE_FAILED")"), answer->body);
        QVERIFY(bobsGalleryFiles().isEmpty());
        QVERIFY(bob().container().gallery().state().isEmpty());
        QVERIFY(spinUntil([&] { return !bobSession(); }));
    }

    // A disk that fills up while the gallery list is written: the upload is refused with the
    // system's reason and no local path, the picture goes, and the list and its file stay as they
    // were, so the next start still reads them.
    void aFullDiskDuringTheGalleryUpdateLeavesEverythingAsItWas()
    {
        // A list long enough that the preference file reaches the system in one large write.
        GalleryNotifier &gallery = bob().container().gallery();
        for (int i = 0; i < 150; ++i) {
            const QString name = QStringLiteral("earlier-%1.png").arg(i);
            QFile picture(PairedPeers::galleryDir(bob()) + QLatin1Char('/') + name);
            QVERIFY(picture.open(QIODevice::WriteOnly));
            waitForTask(
                gallery.addOrReplaceGalleryItem(GalleryItem::create(name, QDateTime::currentDateTimeUtc())));
        }
        const QList<GalleryItem> listBefore = gallery.state();
        const QString prefs = bob().applicationSupportFolder() + QStringLiteral("/preferences.json");
        QFile file(prefs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > 32 * 1024);
        const QStringList filesBefore = bobsGalleryFiles();

        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), 3) });
        std::optional<RawAnswer> answer;
        {
            // The picture fits; the list, about as long as before, does not.
            const FileSizeLimit limit(rlim_t(before.size() / 2));
            QVERIFY(limit.isSet());
            answer = connectToBob()->request("POST",
                uploadTarget(session.sessionId, QStringLiteral("f"), session.files.at(QStringLiteral("f"))),
                "abc", "image/png");
        }
        QVERIFY(answer);
        QCOMPARE(answer->status, 500);
        QVERIFY2(answer->body.contains(R"("code":"WRITE_FAILED")"), answer->body);
        QVERIFY2(answer->body.contains("Could not save the preferences: " + qt_error_string(EFBIG).toUtf8()),
            answer->body);
        QVERIFY2(!answer->body.contains(bob().applicationSupportFolder().toUtf8()), answer->body);
        QCOMPARE(bobsGalleryFiles(), filesBefore);
        QCOMPARE(gallery.state(), listBefore);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(spinUntil([&] { return !bobSession(); }));
    }

    void stoppingTheServerEndsTheSession()
    {
        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), 3) });
        bob().container().transferProgress().setProgress(session.sessionId, QStringLiteral("f"), 0.5);
        bob().stopServer();
        QVERIFY(!bob().container().transferProgress().state().contains(session.sessionId));
        bob().startServer();
        QVERIFY(!bobSession());
        announce({ announced(QStringLiteral("g"), QStringLiteral("b.png"), 3) });
    }

    void theWatchdogEndsAnIdleSession()
    {
        // Shared with the clock, which lives as long as Bob's server.
        auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
        RequestHandlers &handlers = bob().container().server().requestHandlers();
        AppContainer &container = bob().container();
        handlers.setIncomingTransfer(
            std::make_unique<IncomingTransfer>(handlers.context().receiveSessionSlot(),
                IncomingTransfer::Holders { .pairedDevices = container.pairedDevices(),
                    .gallery = container.gallery(),
                    .progress = container.transferProgress(),
                    .sendSessions = container.sendSessions() },
                IncomingTransferLinks {}, [now] { return *now; }));
        ReceiveWatchdog &watchdog = handlers.incomingTransfer()->watchdog();

        const PrepareUploadResponseDto session
            = announce({ announced(QStringLiteral("f"), QStringLiteral("a.png"), 3) });
        QCOMPARE(watchdog.watchedSession(), std::optional(session.sessionId));
        QVERIFY(watchdog.isRunning());
        *now += std::chrono::seconds(119);
        watchdog.check();
        QVERIFY(handlers.incomingTransfer()->session().isSerialLockIdle());
        QVERIFY(bobSession());
        *now += std::chrono::seconds(1);
        watchdog.check();
        QVERIFY(spinUntil([&] { return !bobSession(); }));
        QVERIFY(!watchdog.isRunning());
        QCOMPARE(watchdog.watchedSession(), std::nullopt);
    }

    // What the receiver answers to the announcement ends in the outgoing session's status.
    void announcementAnswersSetTheSessionStatus()
    {
        QTemporaryDir source;
        const QString path = makeSparseFile(source.filePath(QStringLiteral("a.png")), 10, 1);
        const QList<CrossFile> files { CrossFile {
            .name = QStringLiteral("a.png"), .size = 10, .path = path } };
        SendSessionsNotifier &sessions = alice().container().sendSessions();
        OutgoingTransfers &transfers = alice().container().outgoingTransfers();

        waitForTask(transfers.sendFilesToDevice(
            files, QStringLiteral("not-a-token"), QStringLiteral("unpaired"), PairedPeers::deviceOf(bob())));
        QCOMPARE(sessions.session(QStringLiteral("unpaired"))->status, SessionStatus::finishedWithErrors);
        QCOMPARE(sessions.session(QStringLiteral("unpaired"))->errorMessage,
            QStringLiteral("[401] Unpaired devices"));

        announce({ announced(QStringLiteral("f"), QStringLiteral("x.png"), 1) });
        waitForTask(transfers.sendFilesToDevice(
            files, m_peers->bobToken(), QStringLiteral("busy"), PairedPeers::deviceOf(bob())));
        QCOMPARE(sessions.session(QStringLiteral("busy"))->status, SessionStatus::recipientBusy);
        QVERIFY(bobsGalleryFiles().isEmpty());
    }

    // A file that fails does not stop the others; the session ends with errors and stays.
    void oneFailedFileLeavesTheOthers()
    {
        QTemporaryDir source;
        QList<CrossFile> files;
        for (const char *name : { "a.png", "b.png" }) {
            const QString path = makeSparseFile(source.filePath(QString::fromLatin1(name)), 100, 2);
            files.append(CrossFile { .name = QString::fromLatin1(name), .size = 100, .path = path });
        }
        files.insert(1,
            CrossFile { .name = QStringLiteral("gone.png"),
                .size = 100,
                .path = source.filePath(QStringLiteral("gone.png")) });
        waitForTask(alice().container().outgoingTransfers().sendFilesToDevice(
            files, m_peers->bobToken(), QStringLiteral("s3"), PairedPeers::deviceOf(bob())));

        const SendSessionState session = *alice().container().sendSessions().session(QStringLiteral("s3"));
        QCOMPARE(session.status, SessionStatus::finishedWithErrors);
        QVERIFY(session.endTime);
        QStringList failed;
        for (const auto &[id, file] : session.files) {
            if (file.status == FileStatus::failed)
                failed.append(file.file.fileName);
            else
                QCOMPARE(file.status, FileStatus::finished);
        }
        QCOMPARE(failed, QStringList { QStringLiteral("gone.png") });
        QCOMPARE(bobsGalleryFiles(), (QStringList { QStringLiteral("a.png"), QStringLiteral("b.png") }));
    }

    // The receiver ends an outgoing session through the sender's cancel route: the upload stops
    // and the receiver keeps nothing of it.
    void theReceiverCancelsAnOutgoingSession()
    {
        QTemporaryDir source;
        const QString path = makeSparseFile(source.filePath(QStringLiteral("big.bin")), 1024 * MiB, 7);
        SendSessionsNotifier &sessions = alice().container().sendSessions();
        LogRecorder network("Network");
        QCoro::Task<void> sending = alice().container().outgoingTransfers().sendFilesToDevice(
            { CrossFile { .name = QStringLiteral("big.bin"), .size = 1024 * MiB, .path = path } },
            m_peers->bobToken(), QStringLiteral("s2"), PairedPeers::deviceOf(bob()));
        QVERIFY(spinUntil([&] {
            const std::optional<SendSessionState> session = sessions.session(QStringLiteral("s2"));
            return session && session->status == SessionStatus::sending;
        }));
        const QByteArray target = "/zunaro/remote/cancel?sessionId="
            + sessions.session(QStringLiteral("s2"))->remoteSessionId->toUtf8();

        // Only the receiver may cancel.
        RawTlsConnection notTheReceiver(quint16(alice().port()), QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(notTheReceiver.request("POST", target)->status, 403);
        RawTlsConnection receiver(quint16(alice().port()), QHostAddress(QStringLiteral("127.0.0.1")),
            PairedPeers::identityOf(bob()));
        QCOMPARE(receiver.request("POST", target)->status, 200);

        waitForTask(std::move(sending));
        QCOMPARE(sessions.session(QStringLiteral("s2"))->status, SessionStatus::canceledByReceiver);
        QVERIFY(network.lines().contains(QStringLiteral("[TCP] Uploading was canceled")));
        // The receiver that cancels ends its own session too; the upload may not even have reached
        // it when the sender stopped.
        waitForTask(bob().container().server().requestHandlers().incomingTransfer()->endReceiveSession());
        QVERIFY(!bobSession());
        // An upload still streaming removes its partial file once it sees the connection gone.
        QVERIFY(spinUntil([&] { return bobsGalleryFiles().isEmpty(); }, 30000));
    }
};

QTEST_GUILESS_MAIN(TestTransferPeers)
#include "tst_transfer_peers.moc"
