#include "discovery/NearbyPresence.h"

#include "core/logging/LogSafe.h"
#include "core/state/NetworkLog.h"
#include "discovery/NearbyDevicesNotifier.h"

NearbyPresence::NearbyPresence(NearbyDevicesNotifier &devices, DiscoveryClock clock, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_clock(std::move(clock))
{ }

void NearbyPresence::registerDevice(const Device &device)
{
    const DiscoveryTime now = m_clock();
    m_lastSuccess.insert(device.ip, now);
    PresenceRecord &record = recordOf(device.fingerprint);
    record.lastContact = now;
    record.lastHeartbeat = now;
    record.failures = 0;
    unmarkPending(device.fingerprint);

    const std::map<QString, Device> &known = m_devices.state().devices;
    std::optional<Device> existing;
    for (const auto &[ip, candidate] : known) {
        if (candidate.fingerprint == device.fingerprint) {
            existing = candidate;
            break;
        }
    }
    if (existing && *existing == device)
        return;

    std::map<QString, Device> devices = known;
    if (existing && existing->ip != device.ip) {
        const QString oldIp = existing->ip;
        m_lastSuccess.remove(oldIp);
        devices.erase(oldIp);
        devices.insert_or_assign(device.ip, device);
        m_devices.setDevices(std::move(devices));
        addNetworkLog(
            QStringLiteral("[TCP] Updated %1, %2 => %3").arg(logSafe(device.alias), oldIp, device.ip));
        return;
    }
    devices.insert_or_assign(device.ip, device);
    m_devices.setDevices(std::move(devices));
    addNetworkLog(existing ? QStringLiteral("[TCP] Updated %1, %2").arg(logSafe(device.alias), device.ip)
                           : QStringLiteral("[TCP] Discovered %1, %2").arg(logSafe(device.alias), device.ip));
}

bool NearbyPresence::removeDevice(const QString &ip, std::optional<QString> expectedFingerprint)
{
    const std::optional<Device> device = m_devices.deviceAt(ip);
    if (!device)
        return false;
    const QString fingerprint = device->fingerprint;
    if (expectedFingerprint && expectedFingerprint->compare(fingerprint, Qt::CaseInsensitive) != 0) {
        addNetworkLog(
            QStringLiteral("[UDP] Ignored exit announcement from %1 with mismatched fingerprint").arg(ip));
        return false;
    }
    m_lastSuccess.remove(ip);
    std::map<QString, Device> devices = m_devices.state().devices;
    devices.erase(ip);
    m_devices.setDevices(std::move(devices));
    unmarkPending(fingerprint);
    m_presence.remove(fingerprint);
    return true;
}

void NearbyPresence::removeStaleDevices(const QSet<QString> &ips)
{
    const bool hadPending = !m_pendingFingerprints.isEmpty();
    std::map<QString, Device> devices = m_devices.state().devices;
    for (const QString &ip : ips) {
        const auto found = devices.find(ip);
        if (found == devices.end())
            continue;
        m_lastSuccess.remove(ip);
        m_presence.remove(found->second.fingerprint);
        m_pendingFingerprints.remove(found->second.fingerprint);
        devices.erase(found);
    }
    clearPendingIfEmpty(hadPending);
    m_devices.setDevices(std::move(devices));
}

void NearbyPresence::clearDevices()
{
    const bool hadPending = !m_pendingFingerprints.isEmpty();
    m_lastSuccess.clear();
    m_presence.clear();
    m_pendingFingerprints.clear();
    clearPendingIfEmpty(hadPending);
    m_devices.setDevices({});
}

void NearbyPresence::markPresence(const QString &fingerprint, PresenceSource source)
{
    if (fingerprint.isEmpty())
        return;
    const DiscoveryTime now = m_clock();
    if (!m_lastPresencePurge || millisBetween(*m_lastPresencePurge, now) >= kPresencePurgeIntervalMs) {
        m_lastPresencePurge = now;
        purgePresence(now);
    }
    PresenceRecord &record = recordOf(fingerprint);
    switch (source) {
    case PresenceSource::udp:
        record.lastUdpSighting = now;
        break;
    case PresenceSource::mdns:
        record.lastMdnsSighting = now;
        break;
    }
}

void NearbyPresence::forgetMdnsSighting(const QString &fingerprint)
{
    if (const auto found = m_presence.find(fingerprint); found != m_presence.end())
        found->lastMdnsSighting.reset();
}

void NearbyPresence::purgePresence(DiscoveryTime now)
{
    QSet<QString> nearby;
    for (const auto &[ip, device] : m_devices.state().devices)
        nearby.insert(device.fingerprint);
    m_presence.removeIf([&](const QHash<QString, PresenceRecord>::iterator it) {
        return !nearby.contains(it.key()) && !it.value().hasRecentSighting(now);
    });
}

void NearbyPresence::markCheckStarted(const QString &fingerprint, DiscoveryTime at)
{
    recordOf(fingerprint).lastHeartbeat = at;
}

int NearbyPresence::countFailedCheck(const QString &fingerprint)
{
    return ++recordOf(fingerprint).failures;
}

void NearbyPresence::markPending(const QString &fingerprint)
{
    m_pendingFingerprints.insert(fingerprint);
}

std::optional<DiscoveryTime> NearbyPresence::lastSeen(const Device &device, DiscoveryTime now) const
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

std::optional<PresenceRecord> NearbyPresence::presenceOf(const QString &fingerprint) const
{
    const auto found = m_presence.constFind(fingerprint);
    if (found == m_presence.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<DiscoveryTime> NearbyPresence::lastSuccessAt(const QString &ip) const
{
    const auto found = m_lastSuccess.constFind(ip);
    if (found == m_lastSuccess.constEnd())
        return std::nullopt;
    return *found;
}

PresenceRecord &NearbyPresence::recordOf(const QString &fingerprint)
{
    return m_presence[fingerprint];
}

void NearbyPresence::unmarkPending(const QString &fingerprint)
{
    const bool hadPending = !m_pendingFingerprints.isEmpty();
    m_pendingFingerprints.remove(fingerprint);
    clearPendingIfEmpty(hadPending);
}

void NearbyPresence::clearPendingIfEmpty(bool hadPending)
{
    if (hadPending && m_pendingFingerprints.isEmpty())
        Q_EMIT pendingCleared();
}
