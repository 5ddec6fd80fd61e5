#include "app/ShellOperations.h"

#include "app/AppContainer.h"
#include "app/DiscoveryOperations.h"
#include "core/platform/native/CapturePermission.h"
#include "discovery/NetworkInfoNotifier.h"
#include "protocol/server/ServerNotifier.h"

ShellOperations::ShellOperations(
    AppContainer &container, std::optional<DiscoveryOperations> discovery, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_discovery(std::move(discovery))
{
    connect(&m_container.networkInfo(), &NetworkInfoNotifier::stateChanged, this,
        &ShellOperations::networkStateChanged);
    ServerNotifier &server = m_container.server();
    m_serverRunning = server.state().has_value();
    connect(&server, &ServerNotifier::stateChanged, this, [this] {
        const bool running = m_container.server().state().has_value();
        if (running == m_serverRunning)
            return;
        m_serverRunning = running;
        Q_EMIT serverRunningChanged(running);
    });
    connect(&server, &ServerNotifier::showWindowRequested, this, &ShellOperations::showWindowRequested);
}

ShellOperations::~ShellOperations() = default;

const DiscoveryOperations &ShellOperations::discovery() const
{
    return m_discovery ? *m_discovery : m_container.discovery();
}

bool ShellOperations::serverRunning() const
{
    return m_container.server().state().has_value();
}

QCoro::Task<void> ShellOperations::startServerFromSettings()
{
    co_await m_container.server().startServerFromSettings();
}

QCoro::Task<void> ShellOperations::restartServer()
{
    co_await m_container.server().restartServer();
}

QCoro::Task<void> ShellOperations::watchNetwork()
{
    co_await m_container.networkInfo().watchNetwork();
}

QCoro::Task<bool> ShellOperations::ensureCapturePermission()
{
    co_return co_await ::ensureCapturePermission();
}
