// A small command for the two-host test (two_hosts_selftest.sh): runs one side of a multicast or mDNS
// exchange with the library's own classes and prints what it sees, one line per event.
//
//   netinfra_probe listen GROUP PORT TIMEOUT_MS          first datagram: "from <ip> <payload>", exit 0
//   netinfra_probe send GROUP PORT PAYLOAD COUNT GAP_MS  sends COUNT datagrams GAP_MS apart
//   netinfra_probe publish NAME TYPE PORT [KEY=VALUE]... "established <name>", "collision <a> -> <b>";
//                                                        runs until SIGTERM, then withdraws
//   netinfra_probe browse TYPE NAME TIMEOUT_MS [--until-lost]
//                                                        "found <name> <ips> <port> <key=value,...> <if>",
//                                                        exit 0 once NAME is found (or lost)
#include "discovery/avahi/AvahiClientConnection.h"
#include "discovery/avahi/AvahiResolvingBrowser.h"
#include "discovery/avahi/AvahiServicePublisher.h"
#include "discovery/multicast/MulticastSocket.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

void say(const QString &line)
{
    out << line << Qt::endl;
}

int usage()
{
    QTextStream(stderr) << "usage: netinfra_probe listen|send|publish|browse ...\n";
    return 2;
}

// SIGTERM ends the event loop (so destructors run and the service is withdrawn).
int signalPipe[2];
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void quitOnTerm(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.exit(0); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString mode = args.first();
    quitOnTerm(app);

    if (mode == QLatin1String("listen") && args.size() == 4) {
        MulticastSocket socket;
        if (!socket.bind(args[2].toUShort()))
            return 1;
        if (socket.joinGroup(QHostAddress(args[1]), MulticastSocket::multicastInterfaces()) == 0)
            return 1;
        say(QStringLiteral("listening"));
        QObject::connect(
            &socket, &MulticastSocket::datagramReceived, &app, [&app](const QNetworkDatagram &d) {
                say(QStringLiteral("from %1 %2")
                        .arg(d.senderAddress().toString(), QString::fromUtf8(d.data())));
                app.exit(0);
            });
        QTimer::singleShot(args[3].toInt(), &app, [&app] { app.exit(1); });
        return app.exec();
    }

    if (mode == QLatin1String("send") && args.size() == 6) {
        MulticastSocket socket;
        if (!socket.bind(0))
            return 1;
        const QHostAddress group(args[1]);
        const quint16 port = args[2].toUShort();
        const QByteArray payload = args[3].toUtf8();
        int left = args[4].toInt();
        QTimer timer;
        timer.setInterval(args[5].toInt());
        QObject::connect(&timer, &QTimer::timeout, &app, [&] {
            if (!socket.send(payload, group, port))
                app.exit(1);
            else if (--left <= 0)
                app.exit(0);
        });
        timer.start();
        return app.exec();
    }

    if (mode == QLatin1String("publish") && args.size() >= 4) {
        AvahiClientConnection connection;
        AvahiServicePublisher publisher(&connection);
        AvahiServicePublisher::TxtAttributes txt;
        for (const QString &pair : args.mid(4))
            txt.append({ pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1) });
        QObject::connect(&publisher, &AvahiServicePublisher::established, &app,
            [](const QString &name) { say(QStringLiteral("established %1").arg(name)); });
        QObject::connect(&publisher, &AvahiServicePublisher::collision, &app,
            [](const QString &a, const QString &b) { say(QStringLiteral("collision %1 -> %2").arg(a, b)); });
        QObject::connect(&publisher, &AvahiServicePublisher::failed, &app, [&app](const QString &error) {
            say(QStringLiteral("failed %1").arg(error));
            app.exit(1);
        });
        connection.start();
        publisher.publish(args[1], args[2], args[3].toUShort(), txt);
        return app.exec();
    }

    if (mode == QLatin1String("browse") && (args.size() == 4 || args.size() == 5)) {
        AvahiClientConnection connection;
        AvahiResolvingBrowser browser(&connection, args[1]);
        const QString wanted = args[2];
        const bool untilLost = args.size() == 5 && args[4] == QLatin1String("--until-lost");
        QObject::connect(&browser, &AvahiResolvingBrowser::found, &app,
            [&](const QString &name, const QList<QHostAddress> &addresses, quint16 port,
                const QMap<QString, QString> &txt, int interfaceIndex) {
                QStringList ips;
                for (const QHostAddress &address : addresses)
                    ips.append(address.toString());
                QStringList pairs;
                for (auto it = txt.cbegin(); it != txt.cend(); ++it)
                    pairs.append(it.key() + QLatin1Char('=') + it.value());
                say(QStringLiteral("found %1 %2 %3 %4 %5")
                        .arg(name, ips.join(QLatin1Char(',')), QString::number(port),
                            pairs.join(QLatin1Char(',')),
                            QNetworkInterface::interfaceNameFromIndex(interfaceIndex)));
                if (name == wanted && !untilLost)
                    app.exit(0);
            });
        QObject::connect(&browser, &AvahiResolvingBrowser::lost, &app, [&](const QString &name) {
            say(QStringLiteral("lost %1").arg(name));
            if (name == wanted)
                app.exit(0);
        });
        QObject::connect(&browser, &AvahiResolvingBrowser::failed, &app, [&app](const QString &error) {
            say(QStringLiteral("failed %1").arg(error));
            app.exit(1);
        });
        QTimer::singleShot(args[3].toInt(), &app, [&app] {
            say(QStringLiteral("timeout"));
            app.exit(1);
        });
        connection.start();
        browser.start();
        return app.exec();
    }

    return usage();
}
