#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QObject>
#include <QString>

#include "core/async/Lifetime.h"
#include "core/records/Device.h"
#include "discovery/DiscoveryClock.h"

class DeviceChecks;
class MulticastSocket;
class NearbyPresence;
class SecurityNotifier;
class ServerNotifier;
class SettingsNotifier;

// What the announcements read, and where the peers they hear of go: a hello registers a peer
// that answers, an exit announcement removes it, a hello that succeeded counts as a sighting.
struct MulticastDiscoveryParts
{
    SettingsNotifier &settings;
    SecurityNotifier &security;
    const ServerNotifier &server;
    NearbyPresence &presence;
    DeviceChecks &checks;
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

    explicit MulticastDiscovery(
        MulticastDiscoveryParts parts, DiscoveryClock clock = {}, QObject *parent = nullptr);
    ~MulticastDiscovery() override;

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

    std::optional<DiscoveryTime> lastAnnouncement() const { return m_lastAnnouncement; }

private:
    QCoro::Task<void> handleAnnouncement(QNetworkDatagram datagram, QString ownFingerprint);
    QCoro::Task<void> sendPayload(QByteArray payload, QString group, quint16 port, int count);
    quint16 announcementPort() const;
    QString ownFingerprint() const;
    std::optional<qint64> serverPort() const;

    MulticastDiscoveryParts m_parts;
    DiscoveryClock m_clock;

    bool m_listening = false;
    bool m_starting = false;
    bool m_joinedAny = false;
    std::unique_ptr<MulticastSocket> m_listenerSocket;
    std::optional<QList<QNetworkInterface>> m_cachedInterfaces;
    std::optional<DiscoveryTime> m_interfacesCachedAt;
    std::optional<DiscoveryTime> m_lastAnnouncement;
    // The group last found joinable on no interface. Every announcement and the listener bind a
    // socket of their own; the warning is given once, and again only after a join succeeded.
    std::optional<QString> m_groupWithoutInterfaces;
    // Ends first in the destructor, before anything there can resume a coroutine.
    Lifetime m_lifetime;
};
