#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/records/ServerState.h"

class NoticeCenter;
class SettingsNotifier;
class ShellOperations;

// The calls that a new name or port of this device makes beyond the settings.
struct ServerRestartLinks
{
    // Stops the running server and starts one under this name and port; none when none started.
    std::function<QCoro::Task<std::optional<ServerState>>(QString alias, qint64 port)> restartServer;
    std::function<bool()> serverRunning;
    std::function<void()> clearDevices;
    std::function<QCoro::Task<void>()> quickSmartScan;

    // The application's server and nearby devices, and the discovery the operations use.
    static ServerRestartLinks of(ShellOperations &operations);
};

// What a new name or port of this device sets off, the same from every screen that changes them:
// the server restarts under them, the settings keep the name and port the server really took (an
// empty name becomes the computer's, a bad port the default), the nearby devices are forgotten and
// a quick scan finds them again. A failing step skips the rest and shows an error notice with the
// error's text; what was stored before stays stored.
class ServerRestartFlow
{
public:
    // When the name typed equals the stored one.
    enum class SameName {
        changesNothing,
        // Only while a server runs; otherwise it starts the stopped server under that name.
        restartsStoppedServer,
    };

    ServerRestartFlow(SettingsNotifier &settings, NoticeCenter &notices, ServerRestartLinks links);

    // The stored name and port where none is given. The quick scan is started, not waited for.
    QCoro::Task<void> restartServerWith(std::optional<QString> alias, std::optional<qint64> port) const;

    // The answer of a name dialog: trimmed, stored, and the server restarted under it with the
    // stored port. A blank name, or the same name by `sameName`, does nothing and gives false.
    bool renameThisDevice(const QString &name, SameName sameName) const;

private:
    SettingsNotifier &m_settings;
    NoticeCenter &m_notices;
    ServerRestartLinks m_links;
};
