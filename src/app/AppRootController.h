#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include "core/records/NetworkState.h"

class ShellOperations;

// What the application root does besides showing the screens: it restarts discovery whenever
// the local network changes. Lives as long as the root, that is for the whole process.
class AppRootController : public QObject
{
    Q_OBJECT

public:
    enum class AppLifecycle { foreground, background };

    explicit AppRootController(ShellOperations &operations, QObject *parent = nullptr);

    // After every change of the network state (not for its first value): discovery restarts;
    // with multicast discovery off the known devices are checked instead.
    QCoro::Task<void> onNetworkStateChanged(NetworkState previous, NetworkState current);

    // Phones and tablets pause discovery in the background; a desktop window being minimised or
    // restored changes nothing, so this does nothing here.
    void handleForegroundChange(AppLifecycle state);

private:
    ShellOperations &m_operations;
};
