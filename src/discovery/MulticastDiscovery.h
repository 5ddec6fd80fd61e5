#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QObject>
#include <QString>

#include "core/records/Device.h"
#include "discovery/DiscoveryClock.h"

class MulticastSocket;
class NearbyDevicesNotifier;
class SecurityNotifier;
class SettingsNotifier;

// What the announcements read of the parts that come with the server and the device checks. The
// container links the real parts; a link left empty reads as nothing (no server, no hello).
struct MulticastLinks
{
    // The running server's port, or none while no server runs.
    std::function<std::optional<qint64>()> serverPort;
    // The hello exchange with a candidate (joined with any running hello of the same address and
    // port); registers the peer when it answers with the expected fingerprint. Never fails.
    std::function<QCoro::Task<std::optional<Device>>(
        QString ip, qint64 port, std::optional<QString> fingerprint)>
        helloDevice;
};

// One announcement datagram, read: three fields joined by "|" (more are ignored).
struct Announcement
{
    QString version;
    QString fingerprint;
    QString portField; // the port in decimal, or "exit"

    bool isExit() const { return portField == QLatin1String("exit"); }
    // The port when the third field is a decimal number from 1 to 65535.
    std::optional<quint16> port() const;

    // Nothing for a payload that is not strict UTF-8, has fewer than three fields or whose
    // version does not begin with "K".
    static std::optional<Announcement> parse(const QByteArray &payload);
};

// UDP multicast discovery: the listener that hears other instances announce themselves (each
// one is greeted with a hello, which registers both sides, and an exit announcement removes the
// peer at once), the sender of this device's own announcements, and a short-lived list of the
// interfaces both use.
//
// Announcements go to the group of "multicast_group" on "multicast_port" (or the server port)
// through every usable IPv4 interface, with a time-to-live of 1, so they never leave the link.
// Only peers at private or link-local IPv4 addresses are contacted, and a UDP sighting counts
// only once its hello succeeded.
class MulticastDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kAnnouncementGapMs = 10'000;
    static constexpr qint64 kInterfaceCacheMs = 5'000;
    static constexpr int kBurstCount = 3;
    static constexpr std::chrono::milliseconds kBurstSpacing { 120 };
    static constexpr std::chrono::milliseconds kStopPollInterval { 50 };

    struct AnnouncementFlags
    {
        bool force = false; // ignore the 10 s gap
        bool exit = false; // "exit" in place of the port; goes out without a server too
        bool burst = false; // 3 datagrams 120 ms apart (never for exit)
    };

    MulticastDiscovery(SettingsNotifier &settings, SecurityNotifier &security, NearbyDevicesNotifier &nearby,
        MulticastLinks links, DiscoveryClock clock = {}, QObject *parent = nullptr);
    ~MulticastDiscovery() override;

    void setHello(decltype(MulticastLinks::helloDevice) hello);

    // A socket on the IPv4 wildcard address and `port` (0: the system chooses) with address
    // reuse, time-to-live 1 and multicast loopback off, joined to `group` on every usable
    // interface; with the number of joins. Nothing when the socket cannot be bound.
    struct BoundSocket
    {
        int joined = 0;
        std::unique_ptr<MulticastSocket> socket;
    };
    std::optional<BoundSocket> bindMulticastSocket(const QString &group, quint16 port);

    // The interfaces that are up, can multicast and have a non-loopback IPv4 address, without
    // Apple's peer-to-peer links (awdl*, llw*); listed at most every 5 s.
    QList<QNetworkInterface> cachedNetworkInterfaces();
    void forgetInterfaces();

    // "K10|<own fingerprint>|<server port>", or "K10|<own fingerprint>|exit".
    QByteArray announcementPayload(bool exit) const;

    QCoro::Task<void> sendAnnouncement(AnnouncementFlags flags);

    // (Re)opens the listener with the settings in force now.
    QCoro::Task<void> startListener();
    // True when a listener was running.
    QCoro::Task<bool> stopListener();
    bool isListening() const { return m_listening; }
    bool hasJoinedAny() const { return m_joinedAny; }
    quint16 listenerPort() const;

    // This device's announcement for the scans, not awaited.
    void announceDevice(bool force = false, bool burst = true);
    // One exit announcement, without the 10 s gap: on exit, sleep and termination.
    QCoro::Task<void> sendExitAnnouncement();
    // Going to the background: the exit announcement. (No platform here needs more.)
    QCoro::Task<void> suspendMulticast();
    // Back from the background: nothing to do on the platforms built here; the listener stays
    // open throughout.
    QCoro::Task<void> resumeMulticast();

    std::optional<QDateTime> lastAnnouncement() const { return m_lastAnnouncement; }

private:
    QCoro::Task<void> handleAnnouncement(QNetworkDatagram datagram, QString ownFingerprint);
    QCoro::Task<void> sendPayload(QByteArray payload, QString group, quint16 port, int count);
    quint16 announcementPort() const;
    QString ownFingerprint() const;

    SettingsNotifier &m_settings;
    SecurityNotifier &m_security;
    NearbyDevicesNotifier &m_nearby;
    MulticastLinks m_links;
    DiscoveryClock m_clock;

    bool m_listening = false;
    bool m_starting = false;
    bool m_joinedAny = false;
    std::unique_ptr<MulticastSocket> m_listenerSocket;
    std::optional<QList<QNetworkInterface>> m_cachedInterfaces;
    std::optional<QDateTime> m_interfacesCachedAt;
    std::optional<QDateTime> m_lastAnnouncement;
    // Coroutines that outlive this object look here before they touch it again.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
