#include "discovery/NetworkInfoNotifier.h"

#include "core/logging/Loggers.h"
#include "discovery/netlink/NetlinkWatcher.h"

namespace {

QString listText(const QList<QString> &items)
{
    return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Address and link changes straight from the kernel: this works without a network manager and
// inside network namespaces. Where the socket cannot be opened (logged there) nothing refreshes
// by itself.
std::unique_ptr<QObject> watchKernelChanges(std::function<void()> onChange)
{
    auto watcher = std::make_unique<NetlinkWatcher>();
    if (!watcher->isActive())
        return nullptr;
    QObject::connect(watcher.get(), &NetlinkWatcher::changed, watcher.get(), std::move(onChange));
    return watcher;
}

} // namespace

NetworkInfoNotifier::NetworkInfoNotifier(QObject *parent)
    : NetworkInfoNotifier(&getLocalIps, &watchKernelChanges, parent)
{ }

NetworkInfoNotifier::NetworkInfoNotifier(
    LocalIpsSource source, ChangeWatcherFactory watcherFactory, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_watcherFactory(std::move(watcherFactory))
{ }

NetworkInfoNotifier::~NetworkInfoNotifier() = default;

QCoro::Task<void> NetworkInfoNotifier::watchNetwork()
{
    m_watcher.reset();
    m_watcher = m_watcherFactory([this] { applyRefresh(); });
    // The first refresh belongs to the watch: whoever waits for it (the start-up, before it
    // starts the server) finds the addresses read and their change handled.
    applyRefresh();
    co_return;
}

QCoro::Task<void> NetworkInfoNotifier::refresh()
{
    applyRefresh();
    co_return;
}

void NetworkInfoNotifier::applyRefresh()
{
    const LocalIps ips = m_source();
    m_legacyScanAddresses = ips.legacyScanIps;
    qCInfo(lcNetworkInfo, "%s",
        qUtf8Printable(QStringLiteral("Network state: %1, legacy scan: %2")
                           .arg(listText(ips.localIps), listText(ips.legacyScanIps))));
    if (m_state.initialized && m_state.localIps == ips.localIps)
        return;
    const NetworkState previous = m_state;
    m_state = NetworkState { .localIps = ips.localIps, .initialized = true };
    Q_EMIT stateChanged(previous, m_state);
}
