#include "app/DiscoveryWiring.h"

#include "app/AppContainer.h"
#include "discovery/DeviceChecks.h"
#include "discovery/DiscoveryManager.h"
#include "protocol/server/ServerNotifier.h"

namespace {

QCoro::Task<std::optional<Device>> checkResult(QCoro::Task<std::pair<QString, std::optional<Device>>> check)
{
    co_return (co_await std::move(check)).second;
}

} // namespace

HeartbeatLinks heartbeatLinks(AppContainer &container)
{
    HeartbeatLinks links;
    links.serverState = [&container] { return container.server().state(); };
    links.checkDevice = [&container](QString ip, qint64 port, QString fingerprint) {
        return checkResult(container.deviceChecks().checkDevice(std::move(ip), port, std::move(fingerprint)));
    };
    return links;
}

DiscoveryOperations discoveryOperations(AppContainer &container)
{
    return {
        .restartDiscovery = [&container] { return container.discoveryManager().restartDiscovery(); },
        .scanDebounced
        = [&container](bool force) { return container.discoveryManager().scanDebounced(force); },
        .smartScan = [&container](bool quick,
                         bool force) { return container.discoveryManager().smartScan(quick, force); },
        .quickScan = [&container] { return container.discoveryManager().quickScan(); },
        .sendExitAnnouncement = [&container] { return container.discoveryManager().sendExitAnnouncement(); },
    };
}
