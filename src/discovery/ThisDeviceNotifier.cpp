#include "discovery/ThisDeviceNotifier.h"

#include "core/state/DeviceInfoNotifier.h"
#include "core/state/ThisDevice.h"
#include "discovery/NetworkInfoNotifier.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

ThisDeviceNotifier::ThisDeviceNotifier(const NetworkInfoNotifier &network, const ServerNotifier &server,
    const SecurityNotifier &security, const DeviceInfoNotifier &deviceInfo, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_server(server)
    , m_security(security)
    , m_deviceInfo(deviceInfo)
    , m_state(build())
{
    connect(&network, &NetworkInfoNotifier::stateChanged, this, &ThisDeviceNotifier::rebuild);
    connect(&server, &ServerNotifier::stateChanged, this, &ThisDeviceNotifier::rebuild);
}

Device ThisDeviceNotifier::build() const
{
    std::optional<RunningServerFacts> running;
    if (const std::optional<ServerState> &server = m_server.state())
        running = RunningServerFacts { server->alias, server->port };
    return thisDevice(m_deviceInfo.state(), m_security.state(), m_network.state().localIps, running);
}

void ThisDeviceNotifier::rebuild()
{
    Device next = build();
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged();
}
