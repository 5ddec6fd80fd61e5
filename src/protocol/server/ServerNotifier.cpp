#include "protocol/server/ServerNotifier.h"

#include <QSslCertificate>
#include <QSslKey>

#include "core/logging/Loggers.h"
#include "core/platform/DeviceName.h"
#include "core/settings/SettingsNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/InstallRoutes.h"
#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerContext.h"
#include "protocol/server/ServerReadiness.h"
#include "protocol/server/http/HttpServer.h"
#include "protocol/transfer/IncomingTransfer.h"

ServerNotifier::ServerNotifier(ServerParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    mirrorPendingPairing();
}

void ServerNotifier::mirrorPendingPairing()
{
    // Both come in the same turn as the approver's own change, so the route's check of a waiting
    // request and the state never disagree. With no server running nothing is recorded.
    const ServerContext context(m_parts, *this);
    connect(&m_parts.pairingApprover, &PairingApprover::requestPending, this,
        [context](const QString &fingerprint, const std::shared_ptr<AnswerChannel> &channel) {
            context.update([&](const ServerState &state) {
                return state.copyWith({ .pairFingerprint = fingerprint, .pairResponseHandler = channel });
            });
        });
    connect(&m_parts.pairingApprover, &PairingApprover::requestEnded, this,
        [context](const std::shared_ptr<AnswerChannel> &channel) {
            context.update([&](const ServerState &state) {
                if (state.pairResponseHandler != channel)
                    return state;
                return state.copyWith(
                    { .pairFingerprint = std::nullopt, .pairResponseHandler = std::nullopt });
            });
        });
}

RegisterDto ServerNotifier::ownRegisterDto() const
{
    const SettingsState &settings = m_parts.settings.state();
    const DeviceRawInfo &machine = m_parts.deviceRawInfo;
    return RegisterDto {
        .alias = m_state ? m_state->alias : settings.deviceName,
        .deviceModel = machine.deviceModel,
        .deviceType = machine.deviceType,
        .fingerprint = m_parts.security.state().certificateHash,
        .port = m_state ? m_state->port : settings.port,
        .version = kProtocolVersion,
        .monitorCount = machine.monitorCount,
    };
}

ServerNotifier::~ServerNotifier()
{
    if (HttpServer *server = httpServer())
        server->close();
}

RequestHandlers &ServerNotifier::requestHandlers()
{
    if (!m_requestHandlers)
        m_requestHandlers = std::make_unique<RequestHandlers>(ServerContext(m_parts, *this));
    return *m_requestHandlers;
}

HttpServer *ServerNotifier::httpServer() const
{
    return m_state ? qobject_cast<HttpServer *>(m_state->httpServer.get()) : nullptr;
}

void ServerNotifier::setLifecycleHooks(ServerLifecycleHooks hooks)
{
    m_hooks = std::move(hooks);
}

void ServerNotifier::setState(std::optional<ServerState> state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::startServer(QString alias, qint64 port)
{
    return m_lifecycle.run<std::optional<ServerState>>([this, alias, port]() { return start(alias, port); });
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::startServerFromSettings()
{
    return m_lifecycle.run<std::optional<ServerState>>([this]() {
        const SettingsState &settings = m_parts.settings.state();
        return start(settings.deviceName, settings.port);
    });
}

QCoro::Task<void> ServerNotifier::stopServer()
{
    return m_lifecycle.run<void>([this]() { return stop(); });
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::restartServer()
{
    return m_lifecycle.run<std::optional<ServerState>>([this]() -> QCoro::Task<std::optional<ServerState>> {
        co_await stop();
        const SettingsState &settings = m_parts.settings.state();
        co_return co_await start(settings.deviceName, settings.port);
    });
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::restartServerWithAliasAndPort(
    QString alias, qint64 port)
{
    return m_lifecycle.run<std::optional<ServerState>>(
        [this, alias, port]() -> QCoro::Task<std::optional<ServerState>> {
            co_await stop();
            co_return co_await start(alias, port);
        });
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::start(QString alias, qint64 port)
{
    if (m_state) {
        qCInfo(lcServer) << "Server already running.";
        co_return std::nullopt;
    }
    alias = alias.trimmed();
    if (alias.isEmpty())
        alias = defaultDeviceName();
    if (port < 0 || port > 65535)
        port = kDefaultPort;

    qCInfo(lcServer) << "Starting server...";
    const StoredSecurityContext &identity = m_parts.security.state();
    std::shared_ptr<HttpServer> server(new HttpServer, [](HttpServer *server) {
        server->close();
        server->deleteLater();
    });
    server->setTlsIdentityPem(
        toPrivateKeyPem(identity.privateKey).toLatin1(), toCertificatePem(identity.certificate).toLatin1());
    server->listen(QHostAddress::AnyIPv4, quint16(port));
    // With port 0 the system chose one; what the handlers and the state announce must be
    // reachable, so it is the bound port from here on.
    const qint64 boundPort = server->serverPort();
    installRoutes(requestHandlers(), alias, identity.certificateHash, boundPort, *server);

    co_await waitUntilServerReady(identity.certificateHash, quint16(boundPort));

    ServerState running;
    running.httpServer = server;
    running.alias = alias;
    running.port = boundPort;
    setState(std::move(running));
    qCInfo(lcServer).noquote() << QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(boundPort);

    if (m_hooks.started && m_parts.settings.state().mdnsScan)
        m_hooks.started(boundPort);
    // A copy by name: GCC 12 moves out of a member named in co_return.
    std::optional<ServerState> started = m_state;
    co_return started;
}

QCoro::Task<void> ServerNotifier::stop()
{
    qCInfo(lcServer) << "Stopping server...";
    if (m_hooks.stopping)
        co_await m_hooks.stopping();
    // A transfer into a server that is gone cannot complete; its uploads stop at their next write.
    if (m_requestHandlers && m_requestHandlers->incomingTransfer())
        co_await m_requestHandlers->incomingTransfer()->endReceiveSession();
    if (HttpServer *server = httpServer())
        server->close();
    setState(std::nullopt);
    qCInfo(lcServer) << "Server stopped.";
}
