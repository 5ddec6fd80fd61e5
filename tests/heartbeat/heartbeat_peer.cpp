// One instance of the program on one host of scripts/lib/two-hosts, driven over stdin by
// tst_heartbeat_two_hosts: its real server on port 49283, its UDP listener and announcements, its
// nearby devices and heartbeat, with a discovery clock the driver can move forward.
//
// usage: heartbeat_peer NAME
// Prints "ready <fingerprint> <port>", then one line per event:
//   log <network log line>          devices <ip>=<fingerprint>,...
// Commands (one per line) and their answers:
//   listen -> listening          announce -> announced       exit -> exit sent
//   advance <seconds> -> advanced <seconds>                  quit
//   presence <fingerprint> -> presence <fingerprint> udp=<0|1> failures=<n>   (or "none")
#include <cstdio>
#include <memory>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "TestInstance.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/MulticastDiscovery.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QCoro::Task<void> listen(MulticastDiscovery &multicast)
{
    co_await multicast.startListener();
    say(multicast.isListening() ? QStringLiteral("listening") : QStringLiteral("not listening"));
}

QCoro::Task<void> sendExit(MulticastDiscovery &multicast)
{
    co_await multicast.sendExitAnnouncement();
    say(QStringLiteral("exit sent"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: heartbeat_peer NAME\n", stderr);
        return 2;
    }
    auto offsetSeconds = std::make_shared<qint64>(0);
    const DiscoveryClock clock(
        [offsetSeconds] { return std::chrono::steady_clock::now() + std::chrono::seconds(*offsetSeconds); });
    TestInstance instance(
        TestInstanceOptions { .deviceName = QString::fromLocal8Bit(argv[1]), .discoveryClock = clock });
    AppContainer &container = instance.container();

    NetworkLogNotifier log(&processNetworkLog());
    log.clear();
    QObject::connect(&log, &NetworkLogNotifier::changed, [&log] {
        if (!log.state().isEmpty())
            say(QStringLiteral("log ") + log.state().last().log);
    });
    NearbyDevicesNotifier &nearby = container.nearbyDevices();
    // Its bookkeeping comes with the heartbeat, which runs from here on.
    NearbyPresence &presence = container.nearbyPresence();
    QObject::connect(&nearby, &NearbyDevicesNotifier::stateChanged, [&nearby] {
        QStringList devices;
        for (const auto &[ip, device] : nearby.state().devices)
            devices.append(ip + QLatin1Char('=') + device.fingerprint);
        say(QStringLiteral("devices ") + devices.join(QLatin1Char(',')));
    });

    try {
        instance.startServer(container.settings().state().port);
    } catch (const std::exception &error) {
        say(QStringLiteral("failed %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    say(QStringLiteral("ready %1 %2").arg(instance.fingerprint()).arg(instance.port()));

    MulticastDiscovery &multicast = container.discoveryManager().multicast();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    auto handle = [&](const QString &line) {
        if (line == QLatin1String("quit")) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("listen")) {
            listen(multicast);
        } else if (command == QLatin1String("announce")) {
            // What a smart scan sends: a forced burst.
            multicast.announceDevice(true, true);
            say(QStringLiteral("announced"));
        } else if (command == QLatin1String("exit")) {
            sendExit(multicast);
        } else if (command == QLatin1String("advance")) {
            *offsetSeconds += words.value(1).toLongLong();
            say(QStringLiteral("advanced ") + words.value(1));
        } else if (command == QLatin1String("presence")) {
            const std::optional<PresenceRecord> record = presence.presenceOf(words.value(1));
            say(record ? QStringLiteral("presence %1 udp=%2 failures=%3")
                             .arg(words.value(1))
                             .arg(record->lastUdpSighting ? 1 : 0)
                             .arg(record->failures)
                       : QStringLiteral("presence %1 none").arg(words.value(1)));
        } else {
            say(QStringLiteral("unknown ") + line);
        }
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            handle(QStringLiteral("quit"));
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            handle(line);
        }
    });
    const int code = app.exec();
    instance.stopServer();
    return code;
}
