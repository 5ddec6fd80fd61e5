#pragma once

#include <coroutine>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

// A run in progress that later callers join instead of starting their own: they wait until it
// ends and go on from there. The handle is shared: copies name the same run.
//
// Waiters resume from the event loop, never inside the call that ends the run, so the code that
// ends it runs to its end first. They resume only while the run's owner (the context given to
// begin) lives: a waiter of a run whose owner is gone stays suspended, since what it would go on
// with is gone too.
class JoinableRun
{
public:
    // A run that has ended already; joining it returns at once.
    JoinableRun() = default;

    // A run in progress, owned by `context`.
    static JoinableRun begin(QObject *context);

    bool isRunning() const { return m_state && !m_state->ended; }
    // Ends the run (again: nothing happens) and hands its waiters to the event loop.
    void finish() const;
    // Returns once the run has ended; at once when it has.
    QCoro::Task<void> join() const;

    bool operator==(const JoinableRun &other) const { return m_state == other.m_state; }

private:
    struct State
    {
        QPointer<QObject> context;
        bool ended = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return !state || state->ended; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    std::shared_ptr<State> m_state;
};

// Ends a run when it goes out of scope, however the scope is left.
class JoinableRunEnd
{
public:
    explicit JoinableRunEnd(JoinableRun run)
        : m_run(std::move(run))
    { }
    JoinableRunEnd(const JoinableRunEnd &) = delete;
    JoinableRunEnd &operator=(const JoinableRunEnd &) = delete;
    ~JoinableRunEnd() { m_run.finish(); }

private:
    JoinableRun m_run;
};
