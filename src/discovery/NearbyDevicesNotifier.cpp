#include "discovery/NearbyDevicesNotifier.h"

NearbyDevicesNotifier::NearbyDevicesNotifier(QObject *parent)
    : QObject(parent)
{ }

void NearbyDevicesNotifier::setDevices(std::map<QString, Device> devices)
{
    setState(m_state.copyWith({ .devices = std::move(devices) }));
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

void NearbyDevicesNotifier::setState(NearbyDevicesState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}
