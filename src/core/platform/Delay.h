#pragma once

#include <QCoro/QCoroTask>

// Completes after the given time, and never in the same turn of the event loop (also for 0).
QCoro::Task<void> delayMillis(int milliseconds);
