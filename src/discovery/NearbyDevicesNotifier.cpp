#include "discovery/NearbyDevicesNotifier.h"

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLog.h"

NearbyDevicesNotifier::NearbyDevicesNotifier(
    PeerClient *peerClient, PairedDevicesNotifier *pairedDevices, Clock clock, QObject *parent)
    : QObject(parent)
    , m_peerClient(peerClient)
    , m_pairedDevices(pairedDevices)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    m_recheckTimer.setSingleShot(true);
    connect(&m_recheckTimer, &QTimer::timeout, this, &NearbyDevicesNotifier::recheckDue);
}

NearbyDevicesNotifier::~NearbyDevicesNotifier() = default;

void NearbyDevicesNotifier::registerDevice(const Device &device)
{
    const QDateTime now = m_clock();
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
    const QDateTime now = m_clock();
    if (!m_lastPresencePurge || m_lastPresencePurge->msecsTo(now) >= kPresencePurgeIntervalMs) {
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

void NearbyDevicesNotifier::purgePresence(const QDateTime &now)
{
    QSet<QString> nearby;
    for (const auto &[ip, device] : m_state.devices)
        nearby.insert(device.fingerprint);
    m_presence.removeIf([&](const QHash<QString, PresenceRecord>::iterator it) {
        return !nearby.contains(it.key()) && !it.value().hasRecentSighting(now);
    });
}

std::optional<QDateTime> NearbyDevicesNotifier::lastSeen(const Device &device, const QDateTime &now) const
{
    const std::optional<PresenceRecord> record = presenceOf(device.fingerprint);
    std::optional<QDateTime> reached = lastSuccessAt(device.ip);
    if (!reached && record)
        reached = record->lastContact;
    std::optional<QDateTime> sighted;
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

std::optional<QDateTime> NearbyDevicesNotifier::lastSuccessAt(const QString &ip) const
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

void NearbyDevicesNotifier::setState(NearbyDevicesState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}
