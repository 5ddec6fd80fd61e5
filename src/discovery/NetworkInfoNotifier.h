#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include "core/records/NetworkState.h"
#include "discovery/LocalIps.h"

// Holder of this device's usable local IPv4 addresses. It refreshes them on every change of the
// machine's addresses or links once watchNetwork() ran, and announces a new state only when the
// list differs (order included) from the last one, or on the first refresh.
class NetworkInfoNotifier : public QObject
{
    Q_OBJECT

public:
    // Reads the addresses; tests pass their own.
    using LocalIpsSource = std::function<LocalIps()>;
    // Subscribes to connectivity changes: the returned object calls `onChange` on each change
    // and stops when destroyed. Nothing is returned where no change source exists.
    using ChangeWatcherFactory = std::function<std::unique_ptr<QObject>(std::function<void()> onChange)>;

    explicit NetworkInfoNotifier(QObject *parent = nullptr);
    NetworkInfoNotifier(
        LocalIpsSource source, ChangeWatcherFactory watcherFactory, QObject *parent = nullptr);
    ~NetworkInfoNotifier() override;

    const NetworkState &state() const { return m_state; }
    // The addresses whose subnets the automatic legacy scan may sweep; replaced by every refresh.
    const QList<QString> &legacyScanAddresses() const { return m_legacyScanAddresses; }
    bool isWatching() const { return m_watcher != nullptr; }

    // Replaces the connectivity subscription with a new one and refreshes once; completes after
    // that refresh (and the change it announced) is done.
    QCoro::Task<void> watchNetwork();
    // Reads the addresses again and replaces the state when they changed.
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void stateChanged(const NetworkState &previous, const NetworkState &current);

private:
    void applyRefresh();

    LocalIpsSource m_source;
    ChangeWatcherFactory m_watcherFactory;
    std::unique_ptr<QObject> m_watcher;
    NetworkState m_state;
    QList<QString> m_legacyScanAddresses;
};
