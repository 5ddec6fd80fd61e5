#include <memory>

#include <QtTest>

#include "TaskWait.h"
#include "core/async/JoinableRun.h"

namespace {

// Joins `run` and writes down when it went on.
QCoro::Task<void> joiner(JoinableRun run, QStringList &events, QString name)
{
    co_await run.join();
    events << name;
}

} // namespace

class TestCoreJoinableRun : public QObject
{
    Q_OBJECT
private slots:
    void endedRunIsJoinedAtOnce()
    {
        QStringList events;
        joiner(JoinableRun(), events, QStringLiteral("default"));
        QObject owner;
        const JoinableRun run = JoinableRun::begin(&owner);
        run.finish();
        joiner(run, events, QStringLiteral("finished"));
        QCOMPARE(events, (QStringList { "default", "finished" }));
    }

    // The code that ends the run goes on to its end before any waiter does; waiters then go on
    // from the event loop in the order they came.
    void waitersResumeFromTheEventLoopAfterTheEndingCall()
    {
        QObject owner;
        const JoinableRun run = JoinableRun::begin(&owner);
        QVERIFY(run.isRunning());
        QStringList events;
        joiner(run, events, QStringLiteral("first"));
        joiner(run, events, QStringLiteral("second"));
        QVERIFY(events.isEmpty());

        run.finish();
        events << QStringLiteral("ending call returned");
        QVERIFY(!run.isRunning());
        run.finish(); // a second end changes nothing
        QTRY_COMPARE(events, (QStringList { "ending call returned", "first", "second" }));
    }

    void runEndsWithItsScope()
    {
        QObject owner;
        const JoinableRun run = JoinableRun::begin(&owner);
        QStringList events;
        joiner(run, events, QStringLiteral("joined"));
        {
            const JoinableRunEnd end { run };
        }
        QVERIFY(!run.isRunning());
        QTRY_COMPARE(events, QStringList { "joined" });
    }

    // What a waiter would go on with belongs to the owner: with the owner gone it stays put.
    void waitersOfAGoneOwnerStaySuspended()
    {
        auto owner = std::make_unique<QObject>();
        const JoinableRun run = JoinableRun::begin(owner.get());
        QStringList events;
        joiner(run, events, QStringLiteral("early"));
        run.finish();
        owner.reset(); // before the event loop gets to the waiter
        QObject other;
        const JoinableRun probe = JoinableRun::begin(&other);
        joiner(probe, events, QStringLiteral("probe"));
        probe.finish();
        QTRY_COMPARE(events, QStringList { "probe" });
    }
};

QTEST_GUILESS_MAIN(TestCoreJoinableRun)
#include "tst_core_joinable_run.moc"
