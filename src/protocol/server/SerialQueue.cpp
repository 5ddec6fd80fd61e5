#include "protocol/server/SerialQueue.h"

#include <QMetaObject>

SerialQueue::SerialQueue()
    : m_tail(std::make_shared<Turn>(&m_resumeContext))
{
    m_tail->finish();
}

void SerialQueue::Turn::finish()
{
    m_finished = true;
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
        QMetaObject::invokeMethod(
            m_resumeContext, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}
