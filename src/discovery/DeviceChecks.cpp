#include "discovery/DeviceChecks.h"

#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLog.h"
#include "discovery/IpRange.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

namespace {

QString helloKey(const QString &ip, qint64 port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

// Announcements and mDNS entries come from anyone on the link; they may only lead us to hosts of
// the local network, never to loopback services or the internet.
bool isLocalNetworkAddress(const QString &ip)
{
    const std::optional<quint32> address = exactIpToInt(ip);
    return address && isPrivateOrLinkLocal(*address);
}

} // namespace

DeviceChecks::DeviceChecks(
    PeerClient &peerClient, PairedDevicesNotifier &pairedDevices, NearbyPresence &presence, QObject *parent)
    : QObject(parent)
    , m_peerClient(peerClient)
    , m_pairedDevices(pairedDevices)
    , m_presence(presence)
{ }

QCoro::Task<std::optional<Device>> DeviceChecks::helloDevice(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    if (!isLocalNetworkAddress(ip)) {
        qCDebug(
            lcNearbyDevices, "Not contacting %s: not a local network address", qUtf8Printable(logSafe(ip)));
        co_return std::nullopt;
    }
    const QString key = helloKey(ip, port);
    const NearbyDevicesNotifier &devices = m_presence.devices();

    if (const auto running = m_inFlightHellos.constFind(key); running != m_inFlightHellos.constEnd()) {
        const JoinableRun hello = *running;
        co_await hello.join();
        co_return cachedFingerprintCheck(devices.deviceAt(ip), expectedFingerprint);
    }

    const std::optional<Device> known = devices.deviceAt(ip);
    const DiscoveryTime now = m_presence.now();
    const std::optional<DiscoveryTime> lastStart = m_helloStartTimes.contains(key)
        ? std::optional<DiscoveryTime>(m_helloStartTimes.value(key))
        : std::nullopt;
    if (known && known->port == port && lastStart && millisBetween(*lastStart, now) < kHelloReuseMs)
        co_return cachedFingerprintCheck(known, expectedFingerprint);

    // Start times only matter for 5 s; drop the stale ones so the map stays small.
    m_helloStartTimes.removeIf([&](const QHash<QString, DiscoveryTime>::iterator it) {
        return millisBetween(it.value(), now) >= kHelloReuseMs;
    });
    const JoinableRun run = JoinableRun::begin(this);
    m_inFlightHellos.insert(key, run);
    m_helloStartTimes.insert(key, now);

    std::optional<Device> result;
    try {
        result = co_await helloAndRegister(ip, port, expectedFingerprint);
    } catch (const std::exception &error) {
        logWarning(lcNearbyDevices, QStringLiteral("Hello to %1 failed").arg(ip), error);
    }
    if (m_inFlightHellos.value(key) == run)
        m_inFlightHellos.remove(key);
    run.finish();
    co_return result;
}

QCoro::Task<std::optional<Device>> DeviceChecks::helloAndRegister(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    qCDebug(lcNearbyDevices, "Sending /HELLO to %s", qUtf8Printable(ip));
    const std::optional<Device> result = co_await m_peerClient.sendHello(expectedFingerprint, ip, port);
    if (result) {
        m_presence.registerDevice(*result);
        co_await updatePairedEndpoint(*result, ip, port);
    }
    co_return result;
}

QCoro::Task<std::pair<QString, std::optional<Device>>> DeviceChecks::checkDevice(
    QString ip, qint64 port, QString fingerprint)
{
    qCDebug(lcNearbyDevices, "Checking %s", qUtf8Printable(ip));
    std::optional<Device> result = co_await m_peerClient.requestInfo(false, ip, port, fingerprint);
    co_return std::pair { ip, std::move(result) };
}

QCoro::Task<std::optional<Device>> DeviceChecks::queryDevice(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    qCDebug(lcNearbyDevices, "Requesting %s", qUtf8Printable(ip));
    const std::optional<Device> result
        = co_await m_peerClient.requestInfo(false, ip, port, expectedFingerprint);
    if (result)
        co_await updatePairedEndpoint(*result, ip, port);
    co_return result;
}

QCoro::Task<bool> DeviceChecks::refreshDevice(Device device)
{
    const std::optional<Device> result = co_await queryDevice(device.ip, device.port, device.fingerprint);
    if (!result) {
        m_presence.removeDevice(device.ip);
        co_return false;
    }
    m_presence.registerDevice(*result);
    co_return true;
}

QCoro::Task<void> DeviceChecks::probeBack(QString ip, qint64 port)
{
    if (m_presence.devices().knowsIp(ip))
        co_return;
    const std::optional<Device> result = co_await queryDevice(ip, port);
    if (result)
        m_presence.registerDevice(*result);
}

std::optional<Device> DeviceChecks::cachedFingerprintCheck(
    const std::optional<Device> &device, const std::optional<QString> &expectedFingerprint) const
{
    if (!device || !expectedFingerprint
        || device->fingerprint.compare(*expectedFingerprint, Qt::CaseInsensitive) == 0)
        return device;
    addNetworkLog(
        QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from %1: expected %2, got %3")
            .arg(device->ip, logSafe(*expectedFingerprint), device->fingerprint));
    return std::nullopt;
}

// The paired record follows the peer to the address and port this device reached it on. A
// failed write must not turn a peer that answered into one that did not.
QCoro::Task<void> DeviceChecks::updatePairedEndpoint(const Device &device, const QString &ip, qint64 port)
{
    try {
        co_await m_pairedDevices.updatePairedEndpoint(device.fingerprint, device.alias, ip, port);
    } catch (const std::exception &error) {
        logWarning(lcNearbyDevices,
            QStringLiteral("Failed to update the paired device %1").arg(logSafe(device.alias)), error);
    }
}
