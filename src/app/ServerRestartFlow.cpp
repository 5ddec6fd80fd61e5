#include "app/ServerRestartFlow.h"

#include "app/AppContainer.h"
#include "app/DiscoveryOperations.h"
#include "app/ShellOperations.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NearbyPresence.h"
#include "protocol/server/ServerNotifier.h"

ServerRestartLinks ServerRestartLinks::of(ShellOperations &operations)
{
    AppContainer *container = &operations.container();
    ShellOperations *shell = &operations;
    ServerRestartLinks links;
    links.restartServer = [container](QString alias, qint64 port) {
        return container->server().restartServerWithAliasAndPort(std::move(alias), port);
    };
    links.serverRunning = [container] { return container->server().state().has_value(); };
    links.clearDevices = [container] { container->nearbyPresence().clearDevices(); };
    links.quickSmartScan = [shell] { return shell->discovery().smartScan(true, false); };
    return links;
}

ServerRestartFlow::ServerRestartFlow(
    SettingsNotifier &settings, NoticeCenter &notices, ServerRestartLinks links)
    : m_settings(settings)
    , m_notices(notices)
    , m_links(std::move(links))
{ }

QCoro::Task<void> ServerRestartFlow::restartServerWith(
    std::optional<QString> alias, std::optional<qint64> port) const
{
    // The holders outlive the screens that start this; the flow may not, so nothing of it is
    // touched after a wait.
    SettingsNotifier *settings = &m_settings;
    NoticeCenter *notices = &m_notices;
    const ServerRestartLinks links = m_links;
    const SettingsState current = settings->state();
    try {
        const std::optional<ServerState> server
            = co_await links.restartServer(alias.value_or(current.deviceName), port.value_or(current.port));
        if (server) {
            settings->setAlias(server->alias);
            settings->setPort(server->port);
        }
        links.clearDevices();
    } catch (const std::exception &error) {
        notices->showErrorSnack(QString::fromUtf8(error.what()));
        co_return;
    }
    // A scan handles its own failures; nothing waits for it to end.
    links.quickSmartScan();
}

bool ServerRestartFlow::renameThisDevice(const QString &name, SameName sameName) const
{
    const QString alias = name.trimmed();
    if (alias.isEmpty())
        return false;
    if (alias == m_settings.state().deviceName
        && (sameName == SameName::changesNothing || m_links.serverRunning()))
        return false;
    try {
        m_settings.setAlias(alias);
    } catch (const std::exception &error) {
        m_notices.showErrorSnack(QString::fromUtf8(error.what()));
        return false;
    }
    restartServerWith(alias, std::nullopt);
    return true;
}
