#include "core/platform/Delay.h"

#include <chrono>

#include <QCoro/QCoroTimer>

QCoro::Task<void> delayMillis(int milliseconds)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(std::max(0, milliseconds)));
}
