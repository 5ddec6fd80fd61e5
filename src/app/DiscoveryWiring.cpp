#include "app/DiscoveryWiring.h"

#include "app/AppContainer.h"
#include "discovery/DeviceScanner.h"
#include "discovery/NearbyDevicesNotifier.h"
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
        return checkResult(
            container.nearbyDevices().checkDevice(std::move(ip), port, std::move(fingerprint)));
    };
    return links;
}

MulticastLinks multicastLinks(AppContainer &container)
{
    MulticastLinks links;
    links.serverPort = [&container]() -> std::optional<qint64> {
        const std::optional<ServerState> &server = container.server().state();
        return server ? std::optional(server->port) : std::nullopt;
    };
    links.helloDevice = [&container](QString ip, qint64 port, std::optional<QString> fingerprint) {
        return container.nearbyDevices().helloDevice(std::move(ip), port, std::move(fingerprint));
    };
    return links;
}

DiscoveryOperations discoveryOperations(AppContainer &container)
{
    return {
        .restartDiscovery = [&container] { return container.nearbyDevices().restartDiscovery(); },
        .scanDebounced = [&container](bool force) { return container.nearbyDevices().scanDebounced(force); },
        .smartScan
        = [&container](bool quick, bool force) { return container.deviceScanner().smartScan(quick, force); },
        .quickScan = [&container] { return container.deviceScanner().quickScan(); },
        .sendExitAnnouncement
        = [&container] { return container.multicastDiscovery().sendExitAnnouncement(); },
    };
}

QCoro::Task<void> forceSmartScan(AppContainer &container)
{
    co_await container.deviceScanner().smartScan(false, true);
}
