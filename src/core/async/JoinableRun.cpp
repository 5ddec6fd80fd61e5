#include "core/async/JoinableRun.h"

#include <QMetaObject>

JoinableRun JoinableRun::begin(QObject *context)
{
    JoinableRun run;
    run.m_state = std::make_shared<State>();
    run.m_state->context = context;
    return run;
}

void JoinableRun::finish() const
{
    if (!m_state || m_state->ended)
        return;
    m_state->ended = true;
    QObject *context = m_state->context;
    for (const std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {})) {
        if (context)
            QMetaObject::invokeMethod(
                context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<void> JoinableRun::join() const
{
    // A named awaiter: GCC 12 mishandles temporaries that own resources in co_await.
    Awaiter awaiter { m_state };
    co_await awaiter;
}
