#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include <QCoro/QCoroTask>
#include <QObject>

// Coroutine jobs that run one at a time, in the order in which they were submitted. A job
// starts when the one before it has finished, whether it succeeded or failed; its result or
// failure reaches only its own caller. The queue must outlive the jobs submitted to it.
class SerialQueue
{
public:
    SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // The job (and what it captures) is kept until its task has finished.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> job)
    {
        const std::shared_ptr<Turn> previous = m_tail;
        const std::shared_ptr<Turn> mine = std::make_shared<Turn>(&m_resumeContext);
        m_tail = mine;
        // A named awaiter: GCC 12 mishandles temporaries that own resources in co_await.
        TurnAwaiter waitForPrevious { previous };
        co_await waitForPrevious;
        const FinishOnExit finish { mine };
        if constexpr (std::is_void_v<T>)
            co_await job();
        else
            co_return co_await job();
    }

    // True while no job runs or waits.
    bool isIdle() const { return m_tail->isFinished(); }

private:
    class Turn
    {
    public:
        explicit Turn(QObject *resumeContext)
            : m_resumeContext(resumeContext)
        { }
        bool isFinished() const { return m_finished; }
        void wait(std::coroutine_handle<> waiter) { m_waiter = waiter; }
        void finish();

    private:
        QObject *m_resumeContext;
        bool m_finished = false;
        std::coroutine_handle<> m_waiter;
    };

    struct TurnAwaiter
    {
        std::shared_ptr<Turn> turn;
        bool await_ready() const noexcept { return turn->isFinished(); }
        void await_suspend(std::coroutine_handle<> waiter) { turn->wait(waiter); }
        void await_resume() const noexcept { }
    };

    struct FinishOnExit
    {
        std::shared_ptr<Turn> turn;
        ~FinishOnExit() { turn->finish(); }
    };

    // The next job is resumed from the event loop, never from inside the job that just ended.
    QObject m_resumeContext;
    std::shared_ptr<Turn> m_tail;
};
