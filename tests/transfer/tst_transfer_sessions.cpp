#include <QSignalSpy>
#include <QtTest>

#include "core/records/CancelHandle.h"
#include "protocol/transfer/SendSessionsNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"
#include "protocol/transfer/UploadPlan.h"

namespace {
constexpr qint64 MiB = 1024 * 1024;

SendSessionState sendingSession(const QString &id)
{
    return SendSessionState { .sessionId = id,
        .remoteSessionId = QStringLiteral("remote-") + id,
        .status = SessionStatus::sending,
        .target = Device { .ip = QStringLiteral("10.0.0.2"), .port = 1 },
        .cancelToken = std::make_shared<CancelHandle>() };
}
} // namespace

// Transfer progress, the outgoing session map and how many uploads run at once.
class TestTransferSessions : public QObject
{
    Q_OBJECT

private slots:
    void progressPerSessionAndFile()
    {
        TransferProgressNotifier progress;
        QSignalSpy changed(&progress, &TransferProgressNotifier::stateChanged);
        progress.removeProgress(QStringLiteral("none"));
        QCOMPARE(changed.count(), 1);

        progress.setProgress(QStringLiteral("s"), QStringLiteral("a"), 0.5);
        progress.setProgress(QStringLiteral("s"), QStringLiteral("b"), 0.25);
        progress.setProgress(QStringLiteral("s"), QStringLiteral("a"), 1);
        QCOMPARE(progress.progress(QStringLiteral("s"), QStringLiteral("a")), std::optional(1.0));
        QCOMPARE(progress.progress(QStringLiteral("s"), QStringLiteral("b")), std::optional(0.25));
        // A smaller value replaces a larger one.
        progress.setProgress(QStringLiteral("s"), QStringLiteral("a"), 0.1);
        QCOMPARE(progress.progress(QStringLiteral("s"), QStringLiteral("a")), std::optional(0.1));
        QCOMPARE(progress.progress(QStringLiteral("s"), QStringLiteral("c")), std::nullopt);
        QCOMPARE(changed.count(), 5);

        progress.removeProgress(QStringLiteral("s"));
        QVERIFY(progress.state().empty());
    }

    void workerCounts_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("mobileTarget");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("workers");
        const QList<qint64> withBig { 1, 2, 70 * MiB };
        const QList<qint64> fiveSmall { 1, 2, 3, 4, 5 };
        QTest::newRow("no file") << true << false << QList<qint64> {} << 0;
        QTest::newRow("one big file to mobile") << true << true << QList<qint64> { 70 * MiB } << 1;
        QTest::newRow("big file to mobile") << true << true << withBig << 2;
        QTest::newRow("big file desktop to desktop") << true << false << withBig << 3;
        QTest::newRow("big file from mobile") << false << false << withBig << 2;
        QTest::newRow("five small desktop to desktop") << true << false << fiveSmall << 4;
        QTest::newRow("five small to mobile") << true << true << fiveSmall << 3;
        QTest::newRow("exactly 64 MiB counts as big")
            << true << true << QList<qint64> { 1, 2, 64 * MiB } << 2;
        QTest::newRow("one byte less does not") << true << true << QList<qint64> { 1, 2, 64 * MiB - 1 } << 3;
    }

    void workerCounts()
    {
        QFETCH(bool, desktop);
        QFETCH(bool, mobileTarget);
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, workers);
        QCOMPARE(uploadWorkerCount(sizes, uploadParallelism(desktop, mobileTarget)), workers);
    }

    void cancellingMarksTheSessionAndAbortsItsRequests()
    {
        TransferProgressNotifier progress;
        SendSessionsNotifier sessions(progress);
        sessions.putSendSession(sendingSession(QStringLiteral("a")));
        QVERIFY(sessions.isSendSessionActive(QStringLiteral("a")));
        const std::shared_ptr<CancelHandle> handle = sessions.session(QStringLiteral("a"))->cancelToken;
        QSignalSpy aborted(handle.get(), &CancelHandle::cancelled);

        QCOMPARE(sessions.findByRemoteSessionId(QStringLiteral("remote-a"))->sessionId, QStringLiteral("a"));
        sessions.cancelSendSession(QStringLiteral("a"));
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(sessions.session(QStringLiteral("a"))->status, SessionStatus::canceledByReceiver);
        QVERIFY(sessions.session(QStringLiteral("a"))->endTime);
        QVERIFY(!sessions.isSendSessionActive(QStringLiteral("a")));
    }

    void aRemovedSessionIsNotBroughtBackByLateChanges()
    {
        TransferProgressNotifier progress;
        SendSessionsNotifier sessions(progress);
        sessions.putSendSession(sendingSession(QStringLiteral("a")));
        progress.setProgress(QStringLiteral("a"), QStringLiteral("f"), 0.5);
        sessions.removeSendSession(QStringLiteral("a"));
        QVERIFY(progress.state().empty());
        sessions.updateSendSession(QStringLiteral("a"), [](const SendSessionState &session) {
            return session.copyWith({ .status = SessionStatus::finished });
        });
        sessions.cancelSendSession(QStringLiteral("a"));
        QVERIFY(sessions.state().empty());
        QVERIFY(!sessions.isSendSessionActive(QStringLiteral("a")));
    }
};

QTEST_GUILESS_MAIN(TestTransferSessions)
#include "tst_transfer_sessions.moc"
