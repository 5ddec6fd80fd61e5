#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include "core/async/JoinableRun.h"
#include "core/async/Lifetime.h"
#include "discovery/MdnsEndpoint.h"
#include "discovery/MdnsService.h"

class AvahiClientConnection;
class AvahiResolvingBrowser;
class AvahiServicePublisher;
struct Device;
class DeviceChecks;
class Heartbeat;
class NearbyPresence;
class NetworkInfoNotifier;
class SecurityNotifier;
class SettingsNotifier;

// What the advertisement and the browse read, and where verified peers go.
struct MdnsDiscoveryParts
{
    SettingsNotifier &settings;
    SecurityNotifier &security;
    NetworkInfoNotifier &networkInfo;
    NearbyPresence &presence;
    DeviceChecks &checks;
    Heartbeat &heartbeat;
};

// Advertises this device as a DNS-SD service while its server runs and browses for the services
// of other instances. A browsed service is only a hint: its addresses are asked in the order of
// how likely they are reachable from here, and only the first one at which a hello succeeds (or
// at which the same device is already registered) becomes the service's endpoint and counts as
// an mDNS sighting. When a verified service goes, the device gets a prompt heartbeat check
// instead of being dropped.
//
// One advertisement and one browse at a time, through the Avahi daemon. Every browse start and
// stop raises a generation counter; events and verifications of an older browse change nothing.
// Without a daemon one warning is logged and mDNS stays off; the other ways of finding peers do
// not depend on it. Nothing here fails: starts log their failures, stops ignore them.
class MdnsDiscovery : public QObject
{
    Q_OBJECT

public:
    // How long a start waits for the daemon to confirm the advertisement.
    static constexpr int kAdvertiseTimeoutMs = 10'000;

    explicit MdnsDiscovery(MdnsDiscoveryParts parts, QObject *parent = nullptr);
    ~MdnsDiscovery() override;

    // Advertises this device on `port`. Does nothing while advertising; a start under way is
    // waited for instead of starting a second one.
    QCoro::Task<void> startAdvertising(qint64 port);
    // Waits for a start under way, then withdraws the advertisement.
    QCoro::Task<void> stopAdvertising();
    // Browses for other instances. Does nothing while browsing; a start under way is waited for.
    QCoro::Task<void> startBrowsing();
    // Waits for a start under way, then ends the browse and forgets the verified endpoints and the
    // verifications under way.
    QCoro::Task<void> stopBrowsing();

    bool isAdvertising() const { return m_broadcast != nullptr; }
    // The name advertised now: the device name, or the daemon's alternative after a collision.
    QString advertisedName() const;
    bool isBrowsing() const { return m_discovery != nullptr; }
    // Verified endpoints of the current browse, by service name.
    const QHash<QString, MdnsEndpoint> &endpoints() const { return m_endpoints; }
    quint64 generation() const { return m_generation; }

private:
    // Whether the daemon can be used now; logs the one warning when it cannot.
    bool avahiAvailable();
    QCoro::Task<void> advertise(qint64 port);
    QCoro::Task<void> browse();
    void dropBroadcast();
    void dropDiscovery();

    void onServiceFound(const MdnsService &service, const QString &ownFingerprint, quint64 generation);
    void onServiceLost(const QString &name, quint64 generation);
    QCoro::Task<void> verifyResolved(MdnsService service, QString ownFingerprint, quint64 generation);
    QCoro::Task<void> verifyMdnsService(
        MdnsService service, std::optional<QString> fingerprint, quint64 generation);
    void useEndpoint(const MdnsService &service, const Device &device, bool usingKnown);

    MdnsDiscoveryParts m_parts;
    AvahiClientConnection *m_connection = nullptr;
    bool m_warnedUnavailable = false;

    std::unique_ptr<AvahiServicePublisher> m_broadcast;
    JoinableRun m_advertiseStart;
    std::unique_ptr<AvahiResolvingBrowser> m_discovery;
    JoinableRun m_browseStart;
    quint64 m_generation = 0;
    QHash<QString, MdnsEndpoint> m_endpoints;
    // One verification per fingerprint (lower case), or per service name without one.
    QHash<QString, JoinableRun> m_verifications;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
