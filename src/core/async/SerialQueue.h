#pragma once

#include <functional>
#include <type_traits>

#include <QCoro/QCoroTask>
#include <QObject>

#include "core/async/JoinableRun.h"

// Coroutine jobs that run one at a time, in the order in which they were submitted. A job
// starts when the one before it has finished, whether it succeeded or failed; its result or
// failure reaches only its own caller. The queue must outlive the jobs submitted to it.
class SerialQueue
{
public:
    SerialQueue() = default;
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // The job (and what it captures) is kept until its task has finished.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> job)
    {
        // Each job joins the run of the one before it; the next job is resumed from the event
        // loop, never from inside the job that just ended.
        const JoinableRun previous = m_tail;
        const JoinableRun mine = JoinableRun::begin(&m_resumeContext);
        m_tail = mine;
        co_await previous.join();
        const JoinableRunEnd end { mine };
        if constexpr (std::is_void_v<T>)
            co_await job();
        else
            co_return co_await job();
    }

    // True while no job runs or waits.
    bool isIdle() const;

private:
    QObject m_resumeContext;
    JoinableRun m_tail;
};
