#pragma once

#include <QObject>

#include "core/records/Device.h"

class DeviceInfoNotifier;
class NetworkInfoNotifier;
class SecurityNotifier;
class ServerNotifier;

// Holder of this device as a Device (thisDevice): its first local address, the running server's
// port and name, its fingerprint and its device information. It follows the network state and
// the server state; the fingerprint is read at each rebuild without being watched, as it is the
// one made or loaded at start.
class ThisDeviceNotifier : public QObject
{
    Q_OBJECT

public:
    ThisDeviceNotifier(const NetworkInfoNotifier &network, const ServerNotifier &server,
        const SecurityNotifier &security, const DeviceInfoNotifier &deviceInfo, QObject *parent = nullptr);

    const Device &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    Device build() const;
    void rebuild();

    const NetworkInfoNotifier &m_network;
    const ServerNotifier &m_server;
    const SecurityNotifier &m_security;
    const DeviceInfoNotifier &m_deviceInfo;
    Device m_state;
};
