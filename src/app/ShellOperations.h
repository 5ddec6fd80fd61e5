#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

#include "app/DiscoveryOperations.h"
#include "core/records/NetworkState.h"

class AppContainer;

// What the start-up, the application root, the home page and the desktop integration do with the
// holders of the other subsystems: the server, the local network and discovery. Every such call
// goes through here, so each is made one way, and the screens see one set of signals.
class ShellOperations : public QObject
{
    Q_OBJECT

public:
    // `discovery` stands in for the container's discovery operations when given.
    explicit ShellOperations(AppContainer &container,
        std::optional<DiscoveryOperations> discovery = std::nullopt, QObject *parent = nullptr);
    ~ShellOperations() override;

    AppContainer &container() const { return m_container; }
    const DiscoveryOperations &discovery() const;

    // Whether the HTTPS server runs now.
    bool serverRunning() const;
    // Starts the server with the settings' name and port; failures are raised.
    QCoro::Task<void> startServerFromSettings();
    // Stops the running server, if any, and starts it again from the settings; failures are raised.
    QCoro::Task<void> restartServer();

    // Subscribes (again) to changes of the local network and refreshes the address list.
    QCoro::Task<void> watchNetwork();

    // Whether screens may be captured here; on Linux there is nothing to ask.
    QCoro::Task<bool> ensureCapturePermission();

Q_SIGNALS:
    void serverRunningChanged(bool running);
    // After every change of the local network state, not for its first value.
    void networkStateChanged(const NetworkState &previous, const NetworkState &current);
    // A second start of the program (or a peer) asks for the window.
    void showWindowRequested();

private:
    AppContainer &m_container;
    std::optional<DiscoveryOperations> m_discovery;
    bool m_serverRunning = false;
};
