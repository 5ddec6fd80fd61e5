#pragma once

#include <functional>

#include <QCoro/QCoroTask>

// What other parts run with the server: `started` right after a start has set the state (when
// mDNS is enabled in the settings), `stopping` awaited at the beginning of every stop, also when
// no server runs.
struct ServerLifecycleHooks
{
    std::function<void(qint64 port)> started;
    std::function<QCoro::Task<void>()> stopping;
};
