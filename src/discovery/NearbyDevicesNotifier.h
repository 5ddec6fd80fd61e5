#pragma once

#include <map>
#include <optional>
#include <set>

#include <QObject>
#include <QString>

#include "core/records/Device.h"
#include "core/records/NearbyDevicesState.h"

// Holder of the devices this device regards as present on the local network, with the scanning
// flag and the addresses whose subnet scan runs. It keeps one record, replaced whole, and
// announces a change only when the new record differs.
//
// The devices are written by NearbyPresence alone, which keeps its bookkeeping (last contact,
// sightings, pending re-checks) in step with them; the scans set the flag and the addresses.
class NearbyDevicesNotifier : public QObject
{
    Q_OBJECT

public:
    explicit NearbyDevicesNotifier(QObject *parent = nullptr);

    const NearbyDevicesState &state() const { return m_state; }

    void setDevices(std::map<QString, Device> devices);
    void setScanning(bool scanning);
    void setRunningIps(std::set<QString> runningIps);

    bool knowsIp(const QString &ip) const;
    std::optional<Device> deviceAt(const QString &ip) const;
    // Whether the device at `ip` is still the one with this fingerprint. A check that failed
    // only speaks for the device it asked; another may have registered there meanwhile.
    bool holdsDevice(const QString &ip, const QString &fingerprint) const;
    // The first device whose fingerprint equals `fingerprint` ignoring letter case.
    std::optional<Device> deviceByFingerprint(const QString &fingerprint) const;

Q_SIGNALS:
    void stateChanged();

private:
    void setState(NearbyDevicesState state);

    NearbyDevicesState m_state;
};
