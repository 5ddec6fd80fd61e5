// One instance of the program for the two-host mDNS test (two_hosts_mdns.sh): starts its server
// with mDNS on, under the given name, and prints every network-log line as it is written. Runs
// until SIGTERM.
//
//   mdns_peer NAME [PORT]
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "TaskWait.h"
#include "TestInstance.h"
#include "discovery/NetworkInfoNotifier.h"

namespace {

int signalPipe[2];

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

QtMessageHandler previousHandler = nullptr;

void printNetworkLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (qstrcmp(context.category, "Network") == 0) {
        std::fprintf(stdout, "%s\n", qUtf8Printable(text));
        std::fflush(stdout);
    }
    previousHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: mdns_peer NAME [PORT]\n");
        return 2;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier quit(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, [&app] { app.exit(0); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    previousHandler = qInstallMessageHandler(printNetworkLines);

    TestInstance instance({ .deviceName = args[0] });
    waitForTask(instance.container().networkInfo().refresh());
    if (!instance.startServer(args.size() > 1 ? args[1].toLongLong() : 49283))
        return 1;
    std::fprintf(stdout, "serving %lld\n", instance.port());
    std::fflush(stdout);
    return app.exec();
}
