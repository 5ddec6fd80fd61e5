#include "discovery/NearbyDevicesNotifier.h"

#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLog.h"
#include "discovery/IpRange.h"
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

NearbyDevicesNotifier::NearbyDevicesNotifier(
    PeerClient *peerClient, PairedDevicesNotifier *pairedDevices, Clock clock, QObject *parent)
    : QObject(parent)
    , m_peerClient(peerClient)
    , m_pairedDevices(pairedDevices)
    , m_clock(std::move(clock))
{
    m_recheckTimer.setSingleShot(true);
    connect(&m_recheckTimer, &QTimer::timeout, this, &NearbyDevicesNotifier::recheckDue);
}

NearbyDevicesNotifier::~NearbyDevicesNotifier() = default;

void NearbyDevicesNotifier::registerDevice(const Device &device)
{
    const DiscoveryTime now = m_clock();
    m_lastSuccess.insert(device.ip, now);
    PresenceRecord &record = presenceRecord(device.fingerprint);
    record.lastContact = now;
    record.lastHeartbeat = now;
    record.failures = 0;
    removePendingFingerprint(device.fingerprint);

    const Device *existing = nullptr;
    for (const auto &[ip, known] : m_state.devices) {
        if (known.fingerprint == device.fingerprint) {
            existing = &known;
            break;
        }
    }
    if (existing && *existing == device)
        return;

    std::map<QString, Device> devices = m_state.devices;
    if (existing && existing->ip != device.ip) {
        const QString oldIp = existing->ip;
        m_lastSuccess.remove(oldIp);
        devices.erase(oldIp);
        devices.insert_or_assign(device.ip, device);
        setState(m_state.copyWith({ .devices = std::move(devices) }));
        addNetworkLog(
            QStringLiteral("[TCP] Updated %1, %2 => %3").arg(logSafe(device.alias), oldIp, device.ip));
        return;
    }
    const bool known = existing != nullptr;
    devices.insert_or_assign(device.ip, device);
    setState(m_state.copyWith({ .devices = std::move(devices) }));
    addNetworkLog(known ? QStringLiteral("[TCP] Updated %1, %2").arg(logSafe(device.alias), device.ip)
                        : QStringLiteral("[TCP] Discovered %1, %2").arg(logSafe(device.alias), device.ip));
}

bool NearbyDevicesNotifier::removeDevice(const QString &ip, std::optional<QString> expectedFingerprint)
{
    const auto found = m_state.devices.find(ip);
    if (found == m_state.devices.end())
        return false;
    const QString fingerprint = found->second.fingerprint;
    if (expectedFingerprint && expectedFingerprint->compare(fingerprint, Qt::CaseInsensitive) != 0) {
        addNetworkLog(
            QStringLiteral("[UDP] Ignored exit announcement from %1 with mismatched fingerprint").arg(ip));
        return false;
    }
    m_lastSuccess.remove(ip);
    std::map<QString, Device> devices = m_state.devices;
    devices.erase(ip);
    setState(m_state.copyWith({ .devices = std::move(devices) }));
    removePendingFingerprint(fingerprint);
    m_presence.remove(fingerprint);
    return true;
}

void NearbyDevicesNotifier::pruneDevices(const QSet<QString> &ips)
{
    std::map<QString, Device> devices = m_state.devices;
    for (const QString &ip : ips) {
        const auto found = devices.find(ip);
        if (found == devices.end())
            continue;
        m_lastSuccess.remove(ip);
        m_presence.remove(found->second.fingerprint);
        m_pendingFingerprints.remove(found->second.fingerprint);
        devices.erase(found);
    }
    if (m_pendingFingerprints.isEmpty())
        cancelRecheck();
    setState(m_state.copyWith({ .devices = std::move(devices) }));
}

void NearbyDevicesNotifier::clearDevices()
{
    m_lastSuccess.clear();
    m_presence.clear();
    m_pendingFingerprints.clear();
    cancelRecheck();
    setState(m_state.copyWith({ .devices = std::map<QString, Device> {} }));
}

void NearbyDevicesNotifier::setScanning(bool scanning)
{
    setState(m_state.copyWith({ .scanningNow = scanning }));
}

void NearbyDevicesNotifier::setRunningIps(std::set<QString> runningIps)
{
    setState(m_state.copyWith({ .runningIps = std::move(runningIps) }));
}

bool NearbyDevicesNotifier::knowsIp(const QString &ip) const
{
    return m_state.devices.contains(ip);
}

std::optional<Device> NearbyDevicesNotifier::deviceAt(const QString &ip) const
{
    const auto found = m_state.devices.find(ip);
    if (found == m_state.devices.end())
        return std::nullopt;
    return found->second;
}

bool NearbyDevicesNotifier::holdsDevice(const QString &ip, const QString &fingerprint) const
{
    const auto found = m_state.devices.find(ip);
    return found != m_state.devices.end() && found->second.fingerprint == fingerprint;
}

std::optional<Device> NearbyDevicesNotifier::deviceByFingerprint(const QString &fingerprint) const
{
    if (fingerprint.isEmpty())
        return std::nullopt;
    for (const auto &[ip, device] : m_state.devices) {
        if (device.fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            return device;
    }
    return std::nullopt;
}

void NearbyDevicesNotifier::markPresence(const QString &fingerprint, PresenceSource source)
{
    if (fingerprint.isEmpty())
        return;
    const DiscoveryTime now = m_clock();
    if (!m_lastPresencePurge || millisBetween(*m_lastPresencePurge, now) >= kPresencePurgeIntervalMs) {
        m_lastPresencePurge = now;
        purgePresence(now);
    }
    PresenceRecord &record = presenceRecord(fingerprint);
    switch (source) {
    case PresenceSource::udp:
        record.lastUdpSighting = now;
        break;
    case PresenceSource::mdns:
        record.lastMdnsSighting = now;
        break;
    }
}

void NearbyDevicesNotifier::purgePresence(DiscoveryTime now)
{
    QSet<QString> nearby;
    for (const auto &[ip, device] : m_state.devices)
        nearby.insert(device.fingerprint);
    m_presence.removeIf([&](const QHash<QString, PresenceRecord>::iterator it) {
        return !nearby.contains(it.key()) && !it.value().hasRecentSighting(now);
    });
}

std::optional<DiscoveryTime> NearbyDevicesNotifier::lastSeen(const Device &device, DiscoveryTime now) const
{
    const std::optional<PresenceRecord> record = presenceOf(device.fingerprint);
    std::optional<DiscoveryTime> reached = lastSuccessAt(device.ip);
    if (!reached && record)
        reached = record->lastContact;
    std::optional<DiscoveryTime> sighted;
    if (record && record->hasRecentSighting(now))
        sighted = record->latestSighting();
    if (reached && sighted)
        return std::max(*reached, *sighted);
    return reached ? reached : sighted;
}

std::optional<PresenceRecord> NearbyDevicesNotifier::presenceOf(const QString &fingerprint) const
{
    const auto found = m_presence.constFind(fingerprint);
    if (found == m_presence.constEnd())
        return std::nullopt;
    return *found;
}

PresenceRecord &NearbyDevicesNotifier::presenceRecord(const QString &fingerprint)
{
    return m_presence[fingerprint];
}

std::optional<DiscoveryTime> NearbyDevicesNotifier::lastSuccessAt(const QString &ip) const
{
    const auto found = m_lastSuccess.constFind(ip);
    if (found == m_lastSuccess.constEnd())
        return std::nullopt;
    return *found;
}

void NearbyDevicesNotifier::addPendingFingerprint(const QString &fingerprint)
{
    m_pendingFingerprints.insert(fingerprint);
}

void NearbyDevicesNotifier::removePendingFingerprint(const QString &fingerprint)
{
    m_pendingFingerprints.remove(fingerprint);
    if (m_pendingFingerprints.isEmpty())
        cancelRecheck();
}

void NearbyDevicesNotifier::scheduleRecheck(std::chrono::milliseconds delay)
{
    if (!m_recheckTimer.isActive())
        m_recheckTimer.start(delay);
}

void NearbyDevicesNotifier::cancelRecheck()
{
    m_recheckTimer.stop();
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::helloDevice(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    if (!isLocalNetworkAddress(ip)) {
        qCDebug(
            lcNearbyDevices, "Not contacting %s: not a local network address", qUtf8Printable(logSafe(ip)));
        co_return std::nullopt;
    }
    const QString key = helloKey(ip, port);

    if (const auto running = m_inFlightHellos.constFind(key); running != m_inFlightHellos.constEnd()) {
        const JoinableRun hello = *running;
        co_await hello.join();
        co_return cachedFingerprintCheck(deviceAt(ip), expectedFingerprint);
    }

    const std::optional<Device> known = deviceAt(ip);
    const DiscoveryTime now = m_clock();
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

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::helloAndRegister(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    qCDebug(lcNearbyDevices, "Sending /HELLO to %s", qUtf8Printable(ip));
    const std::optional<Device> result = co_await m_peerClient->sendHello(expectedFingerprint, ip, port);
    if (result) {
        registerDevice(*result);
        co_await updatePairedEndpoint(*result, ip, port);
    }
    co_return result;
}

QCoro::Task<std::pair<QString, std::optional<Device>>> NearbyDevicesNotifier::checkDevice(
    QString ip, qint64 port, QString fingerprint)
{
    qCDebug(lcNearbyDevices, "Checking %s", qUtf8Printable(ip));
    std::optional<Device> result = co_await m_peerClient->requestInfo(false, ip, port, fingerprint);
    co_return std::pair { ip, std::move(result) };
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::queryDevice(
    QString ip, qint64 port, std::optional<QString> expectedFingerprint)
{
    qCDebug(lcNearbyDevices, "Requesting %s", qUtf8Printable(ip));
    const std::optional<Device> result
        = co_await m_peerClient->requestInfo(false, ip, port, expectedFingerprint);
    if (result)
        co_await updatePairedEndpoint(*result, ip, port);
    co_return result;
}

QCoro::Task<bool> NearbyDevicesNotifier::refreshDevice(Device device)
{
    const std::optional<Device> result = co_await queryDevice(device.ip, device.port, device.fingerprint);
    if (!result) {
        removeDevice(device.ip);
        co_return false;
    }
    registerDevice(*result);
    co_return true;
}

QCoro::Task<void> NearbyDevicesNotifier::probeBack(QString ip, qint64 port)
{
    if (knowsIp(ip))
        co_return;
    const std::optional<Device> result = co_await queryDevice(ip, port);
    if (result)
        registerDevice(*result);
}

std::optional<Device> NearbyDevicesNotifier::cachedFingerprintCheck(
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
QCoro::Task<void> NearbyDevicesNotifier::updatePairedEndpoint(
    const Device &device, const QString &ip, qint64 port)
{
    if (!m_pairedDevices)
        co_return;
    try {
        co_await m_pairedDevices->updatePairedEndpoint(device.fingerprint, device.alias, ip, port);
    } catch (const std::exception &error) {
        logWarning(lcNearbyDevices,
            QStringLiteral("Failed to update the paired device %1").arg(logSafe(device.alias)), error);
    }
}

void NearbyDevicesNotifier::setState(NearbyDevicesState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void NearbyDevicesNotifier::setDiscoveryLinks(NearbyDiscoveryLinks links)
{
    m_discoveryLinks = std::move(links);
}

QCoro::Task<void> NearbyDevicesNotifier::scanDebounced(bool force)
{
    if (m_discoveryLinks.scanDebounced)
        co_await m_discoveryLinks.scanDebounced(force);
}

QCoro::Task<bool> NearbyDevicesNotifier::restartDiscovery()
{
    if (!m_discoveryLinks.restartDiscovery)
        co_return false;
    co_return co_await m_discoveryLinks.restartDiscovery();
}

QCoro::Task<void> NearbyDevicesNotifier::suspendMulticast()
{
    if (m_discoveryLinks.suspendMulticast)
        co_await m_discoveryLinks.suspendMulticast();
}

QCoro::Task<void> NearbyDevicesNotifier::resumeMulticast()
{
    if (m_discoveryLinks.resumeMulticast)
        co_await m_discoveryLinks.resumeMulticast();
}
