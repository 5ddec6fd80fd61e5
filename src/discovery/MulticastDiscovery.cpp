#include "discovery/MulticastDiscovery.h"

#include <stdexcept>

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QStringDecoder>
#include <QTimer>

#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/EventLoopTurn.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "discovery/DeviceChecks.h"
#include "discovery/IpRange.h"
#include "discovery/NearbyPresence.h"
#include "discovery/multicast/MulticastSocket.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ProtocolVersion.h"
#include "protocol/server/ServerNotifier.h"

namespace {

// An age that runs backwards (a clock a test moved back) counts as expired, so that nothing
// could ever silence announcements or pin an old interface list.
bool isWithin(const std::optional<DiscoveryTime> &since, DiscoveryTime now, qint64 limitMs)
{
    if (!since)
        return false;
    const qint64 age = millisBetween(*since, now);
    return age >= 0 && age < limitMs;
}

bool hasNonLoopbackIpv4(const QNetworkInterface &interface)
{
    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        const QHostAddress &address = entry.ip();
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return true;
    }
    return false;
}

std::optional<quint16> portFromSetting(qint64 port)
{
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

std::optional<quint16> Announcement::port() const
{
    if (portField.isEmpty() || portField.size() > 5)
        return std::nullopt;
    for (const QChar c : portField) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const uint value = portField.toUInt();
    if (value < 1 || value > 65535)
        return std::nullopt;
    return quint16(value);
}

std::optional<Announcement> Announcement::parse(const QByteArray &payload)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(payload);
    if (decoder.hasError())
        return std::nullopt;
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 3 || !isCompatibleProtocolVersion(fields[0]))
        return std::nullopt;
    return Announcement { fields[0], fields[1], fields[2] };
}

MulticastDiscovery::MulticastDiscovery(MulticastDiscoveryParts parts, DiscoveryClock clock, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_clock(std::move(clock))
{ }

MulticastDiscovery::~MulticastDiscovery()
{
    m_lifetime.end();
}

QList<QNetworkInterface> MulticastDiscovery::cachedNetworkInterfaces()
{
    const DiscoveryTime now = m_clock.now();
    if (m_cachedInterfaces && isWithin(m_interfacesCachedAt, now, kInterfaceCacheMs))
        return *m_cachedInterfaces;
    QList<QNetworkInterface> usable;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : all) {
        const QString name = interface.name().toLower();
        // Apple's peer-to-peer Wi-Fi links carry no peers of ours.
        if (name.startsWith(QLatin1String("awdl")) || name.startsWith(QLatin1String("llw")))
            continue;
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::CanMulticast))
            continue;
        if (hasNonLoopbackIpv4(interface))
            usable.append(interface);
    }
    m_cachedInterfaces = usable;
    m_interfacesCachedAt = now;
    return usable;
}

void MulticastDiscovery::forgetInterfaces()
{
    m_cachedInterfaces.reset();
    m_interfacesCachedAt.reset();
}

std::optional<MulticastDiscovery::BoundSocket> MulticastDiscovery::bindMulticastSocket(
    const QString &group, quint16 port)
{
    auto socket = std::make_unique<MulticastSocket>();
    socket->setTimeToLive(1);
    // Our own announcements are no news to this machine.
    socket->setLoopback(false);
    if (!socket->bind(port)) {
        logWarning(lcMulticast, QStringLiteral("Failed to bind socket"), socket->errorString());
        return std::nullopt;
    }
    const QHostAddress groupAddress(group);
    int joined = 0;
    const QList<QNetworkInterface> interfaces = cachedNetworkInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (socket->joinGroup(groupAddress, { interface }) == 1)
            ++joined;
        else
            logWarning(lcMulticast, QStringLiteral("Failed to join multicast on %1").arg(interface.name()),
                socket->errorString());
    }
    if (joined > 0) {
        m_groupWithoutInterfaces.reset();
    } else if (m_groupWithoutInterfaces != group) {
        qCWarning(lcMulticast).noquote()
            << QStringLiteral("No network interfaces joined multicast group %1").arg(group);
        m_groupWithoutInterfaces = group;
    }
    return BoundSocket { joined, std::move(socket) };
}

QByteArray MulticastDiscovery::announcementPayload(bool exit) const
{
    QString text = kProtocolVersion + QLatin1Char('|') + ownFingerprint() + QLatin1Char('|');
    if (exit) {
        text += QLatin1String("exit");
    } else {
        text += QString::number(serverPort().value_or(0));
    }
    return text.toUtf8();
}

QCoro::Task<void> MulticastDiscovery::sendAnnouncement(AnnouncementFlags flags)
{
    if (!flags.exit) {
        if (!serverPort())
            co_return;
        if (!flags.force && isWithin(m_lastAnnouncement, m_clock.now(), kAnnouncementGapMs))
            co_return;
    }
    const QString group = m_parts.settings.state().multicastGroup;
    std::optional<BoundSocket> bound = bindMulticastSocket(group, 0);
    if (!bound)
        co_return;
    const QByteArray payload = announcementPayload(flags.exit);
    addNetworkLog(flags.exit ? QStringLiteral("[UDP] Sending exit announcement to %1").arg(group)
                             : QStringLiteral("[UDP] Announcement of this device to %1").arg(group));
    const LifetimeWatch alive = m_lifetime.watch();
    try {
        const QHostAddress groupAddress(group);
        if (groupAddress.protocol() != QAbstractSocket::IPv4Protocol || !groupAddress.isMulticast())
            throw std::runtime_error(QStringLiteral("Invalid multicast group %1").arg(group).toStdString());
        const quint16 port = announcementPort();
        if (port == 0)
            throw std::runtime_error("Invalid multicast port");
        const int count = flags.exit || !flags.burst ? 1 : kBurstCount;
        if (!flags.exit)
            m_lastAnnouncement = m_clock.now();
        const QList<QNetworkInterface> interfaces = cachedNetworkInterfaces();
        for (int round = 0; round < count; ++round) {
            if (round > 0) {
                // Precise: a coarse timer may fire a few milliseconds early.
                QTimer spacing;
                spacing.setTimerType(Qt::PreciseTimer);
                spacing.setSingleShot(true);
                spacing.start(kBurstSpacing);
                co_await spacing;
                // The timer goes with this block; it must not go inside its own signal.
                co_await NextEventLoopTurn();
                if (!alive)
                    co_return;
            }
            // Every usable link hears us, not only the one the routing table picks for the group;
            // a link that fails is named once and the others still get the announcement.
            if (interfaces.isEmpty()) {
                if (!bound->socket->send(payload, groupAddress, port))
                    throw std::runtime_error(bound->socket->errorString().toStdString());
            } else {
                for (const QNetworkInterface &interface : interfaces) {
                    if (!bound->socket->send(payload, groupAddress, port, interface.index()))
                        addNetworkLog(QStringLiteral("[UDP] %1").arg(bound->socket->errorString()));
                }
            }
        }
    } catch (const std::exception &error) {
        addNetworkLog(QStringLiteral("[UDP] %1").arg(QString::fromUtf8(error.what())));
    }
    bound->socket->close();
}

QCoro::Task<void> MulticastDiscovery::startListener()
{
    const LifetimeWatch alive = m_lifetime.watch();
    const bool wasRunning = co_await stopListener();
    if (!alive)
        co_return;
    m_starting = true;
    const QString ownFingerprint = this->ownFingerprint();
    const QString group = m_parts.settings.state().multicastGroup;
    const quint16 port = announcementPort();
    if (port == 0)
        qCWarning(lcMulticast, "Invalid multicast port: no listener");
    std::optional<BoundSocket> bound = port ? bindMulticastSocket(group, port) : std::nullopt;
    if (!bound) {
        m_starting = false;
        co_return;
    }
    m_listenerSocket = std::move(bound->socket);
    m_joinedAny = bound->joined > 0;
    addNetworkLog(QStringLiteral("[UDP] %1 multicast listener on %2")
                      .arg(wasRunning ? QStringLiteral("Restarting") : QStringLiteral("Starting"))
                      .arg(port));
    connect(m_listenerSocket.get(), &MulticastSocket::datagramReceived, this,
        [this, ownFingerprint](
            const QNetworkDatagram &datagram) { handleAnnouncement(datagram, ownFingerprint); });
    m_starting = false;
    m_listening = true;
}

QCoro::Task<bool> MulticastDiscovery::stopListener()
{
    const LifetimeWatch alive = m_lifetime.watch();
    // A start and a stop never overlap.
    while (m_starting) {
        co_await QCoro::sleepFor(kStopPollInterval);
        if (!alive)
            co_return false;
    }
    m_joinedAny = false;
    if (!m_listening)
        co_return false;
    m_listenerSocket.reset();
    m_listening = false;
    co_return true;
}

quint16 MulticastDiscovery::listenerPort() const
{
    return m_listenerSocket ? m_listenerSocket->localPort() : 0;
}

QCoro::Task<void> MulticastDiscovery::handleAnnouncement(QNetworkDatagram datagram, QString ownFingerprint)
{
    const LifetimeWatch alive = m_lifetime.watch();
    try {
        const std::optional<Announcement> announcement = Announcement::parse(datagram.data());
        if (!announcement || announcement->fingerprint == ownFingerprint)
            co_return;
        bool isIpv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&isIpv4);
        if (!isIpv4)
            co_return;
        const QString ip = QHostAddress(sender).toString();
        if (!serverPort())
            co_return;
        // Announcements are unauthenticated: they may point us only at hosts of a local network.
        if (!isPrivateOrLinkLocal(sender)) {
            qCDebug(lcMulticast).noquote()
                << QStringLiteral("Ignored announcement from %1: not a private or link-local address")
                       .arg(ip);
            co_return;
        }
        if (announcement->isExit()) {
            if (m_parts.presence.removeDevice(ip, announcement->fingerprint))
                addNetworkLog(QStringLiteral("[UDP] Exit announcement from %1").arg(ip));
            co_return;
        }
        const std::optional<quint16> port = announcement->port();
        if (!port) {
            addNetworkLog(QStringLiteral("[UDP] Announcement from %1 with invalid port %2")
                              .arg(ip, logSafe(announcement->portField)));
            co_return;
        }
        addNetworkLog(QStringLiteral("[UDP] Announcement from %1, port %2").arg(ip).arg(*port));
        const std::optional<Device> device
            = co_await m_parts.checks.helloDevice(ip, *port, announcement->fingerprint);
        if (!alive)
            co_return;
        // A sighting counts only for a peer that proved who it is.
        if (device)
            m_parts.presence.markPresence(device->fingerprint, PresenceSource::udp);
    } catch (const std::exception &error) {
        if (alive)
            addNetworkLog(QStringLiteral("[UDP] %1").arg(QString::fromUtf8(error.what())));
    }
}

void MulticastDiscovery::announceDevice(bool force, bool burst)
{
    sendAnnouncement({ .force = force, .exit = false, .burst = burst });
}

QCoro::Task<void> MulticastDiscovery::sendExitAnnouncement()
{
    co_await sendAnnouncement({ .force = false, .exit = true, .burst = false });
}

quint16 MulticastDiscovery::announcementPort() const
{
    const SettingsState &settings = m_parts.settings.state();
    return portFromSetting(settings.multicastPort.value_or(settings.port)).value_or(0);
}

QString MulticastDiscovery::ownFingerprint() const
{
    return m_parts.security.state().certificateHash;
}

std::optional<qint64> MulticastDiscovery::serverPort() const
{
    const std::optional<ServerState> &server = m_parts.server.state();
    return server ? std::optional(server->port) : std::nullopt;
}
