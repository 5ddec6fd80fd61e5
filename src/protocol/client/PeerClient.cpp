#include "protocol/client/PeerClient.h"

#include <QUrl>

#include "core/logging/LogSafe.h"
#include "core/records/ApiRoute.h"
#include "core/records/JsonText.h"
#include "core/state/NetworkLog.h"
#include "protocol/client/HttpClients.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/client/TlsFingerprintStore.h"
#include "protocol/security/SecurityNotifier.h"

namespace {

QUrl infoUrl(const QString &ip, qint64 port, const QString &ownFingerprint, bool announce)
{
    RouteQuery query { { QStringLiteral("deviceId"), ownFingerprint } };
    if (announce)
        query.append({ QStringLiteral("announce"), QStringLiteral("true") });
    return QUrl(deviceRouteUrl(ApiRoute::info, Device { .ip = ip, .port = port }, query));
}

} // namespace

PeerClient::PeerClient(PeerClientParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

QString PeerClient::ownFingerprint() const
{
    return m_parts.security.state().certificateHash;
}

RegisterDto PeerClient::ownRegisterDto() const
{
    return m_parts.ownRegisterDto();
}

std::optional<Device> PeerClient::acceptedDevice(const HttpReply &reply, const QString &ip, qint64 port,
    const std::optional<QString> &expectedFingerprint) const
{
    const Json *object = reply.jsonObject();
    if (!object)
        return std::nullopt;
    const RegisterDto dto = RegisterDto::fromJson(*object);
    if (expectedFingerprint && dto.fingerprint.compare(*expectedFingerprint, Qt::CaseInsensitive) != 0) {
        addNetworkLog(QStringLiteral("[TCP] Device fingerprint mismatch from %1: expected %2, got %3")
                          .arg(ip, *expectedFingerprint, logSafe(dto.fingerprint)));
        return std::nullopt;
    }
    // Compared with the certificate of this very exchange, not with whatever the endpoint
    // showed last: concurrent requests to one address must not vouch for each other.
    const std::optional<QString> observed = reply.peerFingerprint.isEmpty()
        ? m_parts.fingerprintStore.observedFingerprint(ip, port)
        : std::optional<QString>(reply.peerFingerprint);
    if (!TlsFingerprintStore::checkClaimedFingerprint(ip, dto.fingerprint, observed))
        return std::nullopt;
    return dto.toDevice(ip, port);
}

QCoro::Task<std::optional<Device>> PeerClient::requestInfo(
    bool announce, QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    try {
        // With an expected fingerprint the handshake refuses any other certificate.
        QCoro::Task<HttpReply> exchange = m_parts.httpClients.shortClient().send(
            HttpClientRequest { .url = infoUrl(ip, port, ownFingerprint(), announce),
                .expectedFingerprint = expectedFingerprint });
        const HttpReply reply = co_await exchange;
        co_return acceptedDevice(reply, ip, port, expectedFingerprint);
    } catch (const std::exception &) {
        // Whatever went wrong, the device counts as unreachable; info checks leave no trace.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Device>> PeerClient::sendHello(
    std::optional<QString> expectedFingerprint, QString ip, qint64 port)
{
    try {
        const QUrl url(routeUrl(ApiRoute::hello, ip, port));
        addNetworkLog(QStringLiteral("[TCP] Sending /HELLO to %1").arg(ip));
        QCoro::Task<HttpReply> exchange = m_parts.httpClients.shortClient().send(HttpClientRequest {
            .method = "POST",
            .url = url,
            .expectedFingerprint = expectedFingerprint,
            .body = toJsonBytes(ownRegisterDto()),
        });
        const HttpReply reply = co_await exchange;
        co_return acceptedDevice(reply, ip, port, expectedFingerprint);
    } catch (const std::exception &error) {
        addNetworkLog(QStringLiteral("[TCP] Failed /HELLO to %1: %2").arg(ip, logSafe(peerErrorText(error))));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> PeerClient::selfCheckServer(qint64 port)
{
    try {
        co_await m_parts.httpClients.shortClient().get(
            infoUrl(QStringLiteral("127.0.0.1"), port, ownFingerprint(), false));
        co_return false;
    } catch (const HttpError &error) {
        co_return error.status() == 412;
    } catch (const std::exception &) {
        co_return false;
    }
}
