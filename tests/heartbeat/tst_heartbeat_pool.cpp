// BoundedTaskPool: never more tasks running than the limit, results in completion order, an
// end to the stream after the last result, and cancel stopping what has not started and dropping
// what is still running.
#include <QtTest>

#include <QCoro/QCoroTimer>

#include "discovery/BoundedTaskPool.h"

using namespace std::chrono_literals;

namespace {

// A door the test opens; tasks wait at it and go on the moment it opens.
class Latch
{
public:
    struct Wait
    {
        Latch *latch;
        bool await_ready() const noexcept { return latch->m_open; }
        void await_suspend(std::coroutine_handle<> waiter) { latch->m_waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };
    Wait wait() { return Wait { this }; }
    void open()
    {
        m_open = true;
        for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

QCoro::Task<std::vector<int>> collect(BoundedTaskPool<int> &pool)
{
    std::vector<int> results;
    QCORO_FOREACH(const int &result, pool.results())
    {
        results.push_back(result);
    }
    co_return results;
}

std::vector<int> collectNow(BoundedTaskPool<int> &pool)
{
    std::vector<int> results;
    QCoro::waitFor([&]() -> QCoro::Task<void> { results = co_await collect(pool); }());
    return results;
}

} // namespace

class TestPool : public QObject
{
    Q_OBJECT

private slots:
    void neverMoreThanTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("taskCount");
        QTest::addColumn<int>("expectedPeak");
        QTest::newRow("subnet scan: 85 of 254") << 85 << 254 << 85;
        QTest::newRow("3 of 10") << 3 << 10 << 3;
        QTest::newRow("fewer tasks than the limit") << 8 << 2 << 2;
        QTest::newRow("one at a time") << 1 << 5 << 1;
        QTest::newRow("a limit below 1 runs one") << 0 << 4 << 1;
    }
    void neverMoreThanTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, taskCount);
        QFETCH(int, expectedPeak);
        int running = 0;
        int peak = 0;
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        for (int i = 0; i < taskCount; ++i) {
            tasks.push_back([&running, &peak, i]() -> QCoro::Task<int> {
                peak = std::max(peak, ++running);
                co_await QCoro::sleepFor(std::chrono::milliseconds(1 + (i * 7) % 5));
                --running;
                co_return i;
            });
        }
        BoundedTaskPool<int> pool(limit, std::move(tasks));
        std::vector<int> results = collectNow(pool);
        QCOMPARE(peak, expectedPeak);
        QCOMPARE(pool.peakRunning(), expectedPeak);
        QCOMPARE(int(results.size()), taskCount);
        std::sort(results.begin(), results.end());
        for (int i = 0; i < taskCount; ++i)
            QCOMPARE(results[size_t(i)], i);
        QVERIFY(pool.isClosed());
        QCOMPARE(pool.running(), 0);
    }

    void resultsComeInCompletionOrder_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::addColumn<QList<int>>("expectedOrder");
        // Hundreds of milliseconds apart, so that a busy machine's late timers keep the order.
        QTest::newRow("all at once: fastest first")
            << 3 << QList<int> { 600, 50, 300 } << QList<int> { 1, 2, 0 };
        QTest::newRow("one at a time: queue order")
            << 1 << QList<int> { 600, 50, 300 } << QList<int> { 0, 1, 2 };
        QTest::newRow("two workers") << 2 << QList<int> { 600, 50, 300, 50 } << QList<int> { 1, 2, 3, 0 };
    }
    void resultsComeInCompletionOrder()
    {
        QFETCH(int, limit);
        QFETCH(QList<int>, delaysMs);
        QFETCH(QList<int>, expectedOrder);
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        for (int i = 0; i < delaysMs.size(); ++i) {
            const int delay = delaysMs[i];
            tasks.push_back([i, delay]() -> QCoro::Task<int> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
                co_return i;
            });
        }
        BoundedTaskPool<int> pool(limit, std::move(tasks));
        const std::vector<int> results = collectNow(pool);
        QCOMPARE(QList<int>(results.begin(), results.end()), expectedOrder);
    }

    void resultsBeforeTheReaderAreKept()
    {
        // Tasks that finish at once (no wait inside) report before anyone reads.
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.push_back([i]() -> QCoro::Task<int> { co_return i * 10; });
        BoundedTaskPool<int> pool(2, std::move(tasks));
        QVERIFY(pool.isClosed());
        const std::vector<int> results = collectNow(pool);
        QCOMPARE(QList<int>(results.begin(), results.end()), (QList<int> { 0, 10, 20 }));
    }

    void anEmptyPoolEndsAtOnce()
    {
        BoundedTaskPool<int> pool(4, {});
        QVERIFY(pool.isClosed());
        QVERIFY(collectNow(pool).empty());
    }

    void cancelStopsQueuedAndDropsRunning_data()
    {
        QTest::addColumn<int>("readBeforeCancel");
        QTest::addColumn<bool>("endsAtCancel");
        QTest::addColumn<QList<int>>("startedTasks");
        // Before any result both workers wait in their tasks: the stream ends when one stops.
        QTest::newRow("before any result") << 0 << false << QList<int> { 0, 1 };
        // The reader cancels while the second worker hands over its result: that worker stops
        // at once and closes the stream; the first one had already taken task 2.
        QTest::newRow("after two results") << 2 << true << QList<int> { 0, 1, 2 };
    }
    void cancelStopsQueuedAndDropsRunning()
    {
        QFETCH(int, readBeforeCancel);
        QFETCH(bool, endsAtCancel);
        QFETCH(QList<int>, startedTasks);
        // Limit 2, 6 tasks, each waiting at its own latch: the test decides what finishes when.
        std::vector<std::unique_ptr<Latch>> latches;
        QList<int> started;
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        for (int i = 0; i < 6; ++i) {
            latches.push_back(std::make_unique<Latch>());
            Latch *latch = latches.back().get();
            tasks.push_back([&started, latch, i]() -> QCoro::Task<int> {
                started.append(i);
                co_await latch->wait();
                co_return i;
            });
        }
        BoundedTaskPool<int> pool(2, std::move(tasks));
        QCOMPARE(started, (QList<int> { 0, 1 }));

        std::vector<int> results;
        bool ended = false;
        // Named, so that its captures outlive the statement that starts it.
        auto readAll = [&]() -> QCoro::Task<void> {
            QCORO_FOREACH(const int &result, pool.results())
            {
                results.push_back(result);
                if (int(results.size()) == readBeforeCancel)
                    pool.cancel();
            }
            ended = true;
        };
        QCoro::Task<void> reader = readAll();
        for (int i = 0; i < readBeforeCancel; ++i)
            latches[size_t(i)]->open();
        if (readBeforeCancel == 0)
            pool.cancel();
        QVERIFY(pool.isCancelled());
        QCOMPARE(ended, endsAtCancel);
        QCOMPARE(pool.isClosed(), endsAtCancel);
        for (auto &latch : latches)
            latch->open();
        QVERIFY(ended);
        QVERIFY(pool.isClosed());
        // Results of the tasks that ran on are dropped, and nothing queued started.
        QCOMPARE(int(results.size()), readBeforeCancel);
        QCOMPARE(started, startedTasks);
        QCOMPARE(pool.running(), 0);
    }

    void cancelWithNothingRunningEndsTheStreamAtOnce()
    {
        Latch latch;
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        tasks.push_back([&latch]() -> QCoro::Task<int> {
            co_await latch.wait();
            co_return 1;
        });
        tasks.push_back([]() -> QCoro::Task<int> { co_return 2; });
        BoundedTaskPool<int> pool(1, std::move(tasks));
        latch.open();
        // Both done, stream closed: a late cancel changes nothing and drops no delivered result.
        pool.cancel();
        const std::vector<int> results = collectNow(pool);
        QCOMPARE(QList<int>(results.begin(), results.end()), (QList<int> { 1, 2 }));
    }

    void aThrowingTaskGivesNoResultAndTheRestGoOn()
    {
        std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
        for (int i = 0; i < 4; ++i) {
            tasks.push_back([i]() -> QCoro::Task<int> {
                co_await QCoro::sleepFor(1ms);
                if (i == 1)
                    throw std::runtime_error("broken check");
                co_return i;
            });
        }
        BoundedTaskPool<int> pool(2, std::move(tasks));
        QTest::ignoreMessage(QtWarningMsg, "A pooled task failed: broken check");
        std::vector<int> results = collectNow(pool);
        std::sort(results.begin(), results.end());
        QCOMPARE(QList<int>(results.begin(), results.end()), (QList<int> { 0, 2, 3 }));
    }

    void aDroppedPoolLetsItsTasksFinish()
    {
        Latch latch;
        bool finished = false;
        {
            std::vector<BoundedTaskPool<int>::TaskFunction> tasks;
            tasks.push_back([&latch, &finished]() -> QCoro::Task<int> {
                co_await latch.wait();
                finished = true;
                co_return 1;
            });
            BoundedTaskPool<int> pool(1, std::move(tasks));
        }
        latch.open();
        QVERIFY(finished);
    }
};

QTEST_GUILESS_MAIN(TestPool)
#include "tst_heartbeat_pool.moc"
