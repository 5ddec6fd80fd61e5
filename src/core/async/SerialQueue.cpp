#include "core/async/SerialQueue.h"

bool SerialQueue::isIdle() const
{
    return !m_tail.isRunning();
}
