#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <coroutine>

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>

// The bookkeeping every pool shares, whatever its result type: how many workers run, whether
// the pool was cancelled and whether its result stream is closed, and the reader waiting for the
// next result. The reader is resumed at once (not through the event loop) when a result arrives
// or the stream closes, so results are handled in the order they come and none waits behind
// another event.
class BoundedTaskPoolCore
{
public:
    explicit BoundedTaskPoolCore(int limit);
    virtual ~BoundedTaskPoolCore();
    BoundedTaskPoolCore(const BoundedTaskPoolCore &) = delete;
    BoundedTaskPoolCore &operator=(const BoundedTaskPoolCore &) = delete;

    int limit() const { return m_limit; }
    int running() const { return m_running; }
    // The most workers that ran at once so far.
    int peakRunning() const { return m_peakRunning; }
    bool isCancelled() const { return m_cancelled; }
    bool isClosed() const { return m_closed; }

    // Forgets the waiting reader when the reader's frame goes.
    struct ReaderGuard
    {
        BoundedTaskPoolCore *core;
        ~ReaderGuard() { core->m_reader = {}; }
    };

protected:
    void workerStarted();
    // Closes the stream once the pool is cancelled or its last worker stopped.
    void workerStopped();
    void markCancelled();
    void close();
    void reportTaskFailure(const std::exception_ptr &failure) const;
    // Resumes the waiting reader, if any.
    void wakeReader();

    // Suspends the reader until wakeReader().
    struct ReaderWait
    {
        BoundedTaskPoolCore *core;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> reader) noexcept { core->m_reader = reader; }
        void await_resume() const noexcept { }
    };

private:
    std::coroutine_handle<> m_reader;
    int m_limit;
    int m_running = 0;
    int m_peakRunning = 0;
    bool m_cancelled = false;
    bool m_closed = false;
};

// Runs asynchronous tasks with at most `limit` of them at a time, first in first out, and hands
// their results to one reader in the order the tasks complete:
//
//   BoundedTaskPool<Device> pool(85, std::move(tasks));
//   QCORO_FOREACH(const Device &device, pool.results()) { ... }
//
// The tasks start at once, whether or not anyone reads. cancel() starts no further task and
// drops the results of the tasks still running; the stream ends when the last of those stops.
// A task that throws gives no result (the failure is logged); the tasks of discovery turn every
// failure into a result of their own, so this only guards against a fault in one.
template <typename T> class BoundedTaskPool
{
public:
    using TaskFunction = std::function<QCoro::Task<T>()>;

    BoundedTaskPool(int limit, std::vector<TaskFunction> tasks)
        : m_state(std::make_shared<State>(limit, std::move(tasks)))
    {
        // A pool with nothing to do has nothing to report: its stream ends at once, so a reader
        // never waits on it for ever.
        if (m_state->queue.empty())
            m_state->closeStream();
        pump(m_state);
    }

    BoundedTaskPool(const BoundedTaskPool &) = delete;
    BoundedTaskPool &operator=(const BoundedTaskPool &) = delete;

    // The results in completion order, for one reader. Results that arrived before the reader
    // came are kept for it; the stream ends when the pool has closed and they are read.
    QCoro::AsyncGenerator<T> results() { return drain(m_state); }

    void cancel()
    {
        // Closing wakes the reader, which may drop this pool before cancel() returns.
        const std::shared_ptr<State> state = m_state;
        state->cancel();
    }

    int limit() const { return m_state->limit(); }
    int running() const { return m_state->running(); }
    int peakRunning() const { return m_state->peakRunning(); }
    bool isCancelled() const { return m_state->isCancelled(); }
    bool isClosed() const { return m_state->isClosed(); }

private:
    // Shared with the workers, so that a pool dropped by its owner still lets its running
    // tasks finish without touching freed memory.
    class State : public BoundedTaskPoolCore
    {
    public:
        State(int limit, std::vector<TaskFunction> tasks)
            : BoundedTaskPoolCore(limit)
            , queue(std::make_move_iterator(tasks.begin()), std::make_move_iterator(tasks.end()))
        { }

        void cancel()
        {
            markCancelled();
            queue.clear();
            if (running() == 0)
                close();
        }
        void closeStream() { close(); }
        void started() { workerStarted(); }
        void stopped() { workerStopped(); }
        void failed(const std::exception_ptr &failure) const { reportTaskFailure(failure); }
        void publish(T result)
        {
            ready.push_back(std::move(result));
            wakeReader();
        }
        ReaderWait nextChange() { return ReaderWait { this }; }

        std::deque<TaskFunction> queue;
        std::deque<T> ready;
    };

    static void pump(const std::shared_ptr<State> &state)
    {
        while (!state->isCancelled() && !state->queue.empty() && state->running() < state->limit()
            && !state->isClosed()) {
            state->started();
            worker(state);
        }
    }

    static QCoro::Task<void> worker(std::shared_ptr<State> state)
    {
        while (!state->queue.empty() && !state->isCancelled()) {
            TaskFunction task = std::move(state->queue.front());
            state->queue.pop_front();
            std::optional<T> result;
            try {
                result.emplace(co_await task());
            } catch (...) {
                state->failed(std::current_exception());
            }
            if (state->isCancelled() || state->isClosed())
                break;
            if (result)
                state->publish(std::move(*result));
        }
        state->stopped();
    }

    static QCoro::AsyncGenerator<T> drain(std::shared_ptr<State> state)
    {
        // A reader that goes away while it waits must not be resumed later.
        const BoundedTaskPoolCore::ReaderGuard guard { state.get() };
        for (;;) {
            if (!state->ready.empty()) {
                T result = std::move(state->ready.front());
                state->ready.pop_front();
                co_yield result;
                continue;
            }
            if (state->isClosed())
                co_return;
            co_await state->nextChange();
        }
    }

    std::shared_ptr<State> m_state;
};
