#include "app/AppRootController.h"

#include "app/DiscoveryOperations.h"
#include "app/ShellOperations.h"

AppRootController::AppRootController(ShellOperations &operations, QObject *parent)
    : QObject(parent)
    , m_operations(operations)
{
    connect(&m_operations, &ShellOperations::networkStateChanged, this,
        [this](const NetworkState &previous, const NetworkState &current) {
            onNetworkStateChanged(previous, current);
        });
}

QCoro::Task<void> AppRootController::onNetworkStateChanged(NetworkState, NetworkState)
{
    const DiscoveryOperations &discovery = m_operations.discovery();
    const bool restarted = co_await discovery.restartDiscovery();
    if (!restarted)
        co_await discovery.scanDebounced(/*force=*/false);
}

void AppRootController::handleForegroundChange(AppLifecycle) { }
