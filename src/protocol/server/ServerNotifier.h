#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/async/SerialQueue.h"
#include "core/records/RegisterDto.h"
#include "core/records/ServerState.h"
#include "protocol/server/ServerLifecycleHooks.h"
#include "protocol/server/ServerParts.h"

class HttpServer;
class RequestHandlers;

// Holder of the running HTTPS server: its state is present exactly while a server runs.
//
// Starts and stops run one after another (a restart as one step), so two starts can never race
// for the port or leave a server running unrecorded. A start binds all IPv4 addresses at the
// port, presents this device's certificate, and counts only once the server has answered its own
// readiness probe.
class ServerNotifier : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kDefaultPort = 49283;

    explicit ServerNotifier(ServerParts parts, QObject *parent = nullptr);
    ~ServerNotifier() override;

    const std::optional<ServerState> &state() const { return m_state; }

    // This device's description as peers are told it outside the server's answers (a hello, a
    // pairing request): the running server's name and port, or the settings' while none runs.
    RegisterDto ownRegisterDto() const;

    // The new state, or nothing when a server already runs ("Server already running."). The name
    // is trimmed (empty: the computer's name); a port outside 0-65535 becomes 49283; port 0
    // takes a free port, and the state records the port actually bound. Throws when the port
    // cannot be bound or the server does not become ready; the state then stays absent.
    QCoro::Task<std::optional<ServerState>> startServer(QString alias, qint64 port);
    QCoro::Task<std::optional<ServerState>> startServerFromSettings();
    // Never fails because no server runs; the stopping hook runs in any case.
    QCoro::Task<void> stopServer();
    QCoro::Task<std::optional<ServerState>> restartServer();
    QCoro::Task<std::optional<ServerState>> restartServerWithAliasAndPort(QString alias, qint64 port);

    void setLifecycleHooks(ServerLifecycleHooks hooks);

    // The handlers' shared state (rate limiters, serial lock), made at first use and kept until
    // the process ends.
    RequestHandlers &requestHandlers();

    // The listening server while one runs.
    HttpServer *httpServer() const;

Q_SIGNALS:
    void stateChanged();
    // A second start of the program on this computer asked for the window.
    void showWindowRequested();

private:
    friend class ServerContext;

    QCoro::Task<std::optional<ServerState>> start(QString alias, qint64 port);
    QCoro::Task<void> stop();
    void setState(std::optional<ServerState> state);
    // The running server's state shows the pairing request that waits for this device's user.
    void mirrorPendingPairing();

    ServerParts m_parts;
    std::optional<ServerState> m_state;
    ServerLifecycleHooks m_hooks;
    std::unique_ptr<RequestHandlers> m_requestHandlers;
    SerialQueue m_lifecycle;
};
