// One instance of the program's core for the two-host system tests: the state container with
// the HTTPS server and discovery, started as the home page starts them, with the discovery
// channels chosen on the command line:
//
//   system_peer --home DIR [--name NAME] [--udp on|off] [--mdns on|off] [--scan on|off]
//
// It writes what it sees to standard output, one event a line:
//
//   READY <fingerprint> <port>        the server runs
//   STARTED                           the start's quick scan is done
//   FOUND <fingerprint> <ip>          a peer became a nearby device
//   LOST <fingerprint>                a peer left the nearby devices
//   SIGHTED <fingerprint> udp|mdns    a nearby peer was first sighted by that channel
//   VERIFIED <fingerprint> <ip>       a nearby peer answered a hello and an info request as itself
//   UNVERIFIED <fingerprint> <ip>     it did not
//   NETLOG <line>                     one line of the in-app network log, oldest first
//   NETLOG END <count>                after the last of them
//
// and reads commands from standard input, one a line: "scan" runs the smart scan of the refresh
// button; "verify" asks every nearby peer (a hello registers this instance there too, so the
// driver asks only once both sides found each other); "netlog" reads the in-app network log, for
// the first time in the process, and writes its lines; "quit" sends the exit announcement, as the
// tray's quit entry does, and ends the process with code 0 (so does the end of the input). Log
// lines go to standard error.

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <unistd.h>

#include "../support/PeerProcessHome.h"
#include "app/AppContainer.h"
#include "app/AppPreferences.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/Heartbeat.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "i18n/LocaleSettings.h"
#include "protocol/client/PeerClient.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

namespace {

bool switchValue(const QCommandLineParser &parser, const QString &name, bool fallback)
{
    if (!parser.isSet(name))
        return fallback;
    return parser.value(name) == QStringLiteral("on");
}

class Peer : public QObject
{
public:
    explicit Peer(std::shared_ptr<PreferencesStore> store)
        : m_container(StartupValues { .preferences = std::move(store) }, m_localeSettings)
    { }

    AppContainer &container() { return m_container; }

    // The steps of the home page after its first frame that concern the network.
    QCoro::Task<void> start()
    {
        NearbyDevicesNotifier &nearby = m_container.nearbyDevices();
        m_container.heartbeat();
        connect(&nearby, &NearbyDevicesNotifier::stateChanged, this, [this] { reportChanges(); });
        // Sightings change no state; they are looked at now and then.
        connect(&m_sightingPoll, &QTimer::timeout, this, [this] { reportSightings(); });
        m_sightingPoll.start(100);
        connect(&m_container.networkInfo(), &NetworkInfoNotifier::stateChanged, this,
            [this] { onNetworkStateChanged(); });

        co_await m_container.networkInfo().watchNetwork();
        const std::optional<ServerState> server = co_await m_container.server().startServerFromSettings();
        if (!server) {
            std::fputs("system_peer: the server did not start\n", stderr);
            QCoreApplication::exit(2);
            co_return;
        }
        emitEvent(QStringLiteral("READY %1 %2")
                      .arg(m_container.security().state().certificateHash)
                      .arg(server->port));
        co_await m_container.discoveryManager().smartScan(true);
        emitEvent(QStringLiteral("STARTED"));
    }

    void command(const QString &line)
    {
        if (line == QStringLiteral("scan")) {
            m_container.discoveryManager().forceSmartScan();
        } else if (line == QStringLiteral("verify")) {
            for (const auto &[ip, device] : m_container.nearbyDevices().state().devices)
                verify(device);
        } else if (line == QStringLiteral("netlog")) {
            const QList<LogEntry> entries = m_container.networkLog().state();
            for (const LogEntry &entry : entries)
                emitEvent(QStringLiteral("NETLOG ") + entry.log);
            emitEvent(QStringLiteral("NETLOG END %1").arg(entries.size()));
        } else if (line == QStringLiteral("quit")) {
            quit();
        } else if (!line.isEmpty()) {
            std::fprintf(stderr, "system_peer: unknown command %s\n", qPrintable(line));
        }
    }

    QCoro::Task<void> quitTask()
    {
        co_await m_container.discoveryManager().sendExitAnnouncement();
        QCoreApplication::exit(0);
    }
    void quit() { quitTask(); }

private:
    QCoro::Task<void> onNetworkStateChangedTask()
    {
        DiscoveryManager &discovery = m_container.discoveryManager();
        if (!co_await discovery.restartDiscovery())
            co_await discovery.scanDebounced();
    }
    void onNetworkStateChanged() { onNetworkStateChangedTask(); }

    void reportChanges()
    {
        std::map<QString, Device> current;
        for (const auto &[ip, device] : m_container.nearbyDevices().state().devices)
            current.emplace(device.fingerprint, device);
        for (const auto &[fingerprint, device] : m_reported) {
            if (!current.contains(fingerprint))
                emitEvent(QStringLiteral("LOST %1").arg(fingerprint));
        }
        for (const auto &[fingerprint, device] : current) {
            if (!m_reported.contains(fingerprint))
                emitEvent(QStringLiteral("FOUND %1 %2").arg(fingerprint, device.ip));
        }
        m_reported = std::move(current);
    }

    void reportSightings()
    {
        const NearbyPresence &presence = m_container.nearbyPresence();
        for (const auto &[ip, device] : m_container.nearbyDevices().state().devices) {
            const std::optional<PresenceRecord> record = presence.presenceOf(device.fingerprint);
            if (!record)
                continue;
            if (record->lastUdpSighting && !m_sightedByUdp.contains(device.fingerprint)) {
                m_sightedByUdp.insert(device.fingerprint);
                emitEvent(QStringLiteral("SIGHTED %1 udp").arg(device.fingerprint));
            }
            if (record->lastMdnsSighting && !m_sightedByMdns.contains(device.fingerprint)) {
                m_sightedByMdns.insert(device.fingerprint);
                emitEvent(QStringLiteral("SIGHTED %1 mdns").arg(device.fingerprint));
            }
        }
    }

    // Both requests a peer answers to, pinned to the fingerprint it was found with.
    QCoro::Task<void> verifyTask(Device device)
    {
        PeerClient &client = m_container.peerClient();
        const std::optional<Device> hello
            = co_await client.sendHello(device.fingerprint, device.ip, device.port);
        const std::optional<Device> info
            = co_await client.requestInfo(false, device.ip, device.port, device.fingerprint);
        const bool verified = hello && info && hello->fingerprint == device.fingerprint
            && info->fingerprint == device.fingerprint;
        emitEvent(QStringLiteral("%1 %2 %3")
                      .arg(verified ? QStringLiteral("VERIFIED") : QStringLiteral("UNVERIFIED"),
                          device.fingerprint, device.ip));
    }
    void verify(const Device &device) { verifyTask(device); }

    LocaleSettings m_localeSettings;
    AppContainer m_container;
    std::map<QString, Device> m_reported;
    QTimer m_sightingPoll;
    QSet<QString> m_sightedByUdp;
    QSet<QString> m_sightedByMdns;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));

    QCommandLineParser parser;
    parser.addOptions({
        { QStringLiteral("home"), QStringLiteral("Folder of this instance's files."), QStringLiteral("dir") },
        { QStringLiteral("name"), QStringLiteral("Device name."), QStringLiteral("name") },
        { QStringLiteral("udp"), QStringLiteral("UDP multicast discovery."), QStringLiteral("on|off") },
        { QStringLiteral("mdns"), QStringLiteral("mDNS discovery."), QStringLiteral("on|off") },
        { QStringLiteral("scan"), QStringLiteral("Subnet scans."), QStringLiteral("on|off") },
    });
    parser.process(app);
    if (!parser.isSet(QStringLiteral("home"))) {
        std::fputs("system_peer: --home is required\n", stderr);
        return 2;
    }
    useHome(QDir(parser.value(QStringLiteral("home"))).absolutePath());

    std::shared_ptr<PreferencesStore> store = QCoro::waitFor(openAppPreferences());
    if (parser.isSet(QStringLiteral("name")))
        store->setAlias(parser.value(QStringLiteral("name")));

    Peer peer(store);
    SettingsNotifier &settings = peer.container().settings();
    settings.setMulticastScan(switchValue(parser, QStringLiteral("udp"), true));
    settings.setMdnsScan(switchValue(parser, QStringLiteral("mdns"), true));
    settings.setFullNetScan(switchValue(parser, QStringLiteral("scan"), true));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &peer, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            peer.quit();
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            peer.command(line);
        }
    });

    QTimer::singleShot(0, &peer, [&peer] { peer.start(); });
    return app.exec();
}
