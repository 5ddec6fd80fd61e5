// The peer of tst_scans_scanner: an instance of the program's core with its HTTPS server on a free
// port and nothing else running, in a process of its own so that its answers do not wait behind
// the scanner's hundreds of requests on the test's event loop. It lives in the test's network
// namespace and so answers at every address the test gives it.
//
// Prints "READY <fingerprint> <port>" once the server runs; ends when its standard input closes.
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "TestInstance.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestInstance peer(TestInstanceOptions { .deviceName = QStringLiteral("Peer") });
    if (!peer.startServer()) {
        std::fputs("scan_peer: the server did not start\n", stderr);
        return 2;
    }
    std::fputs(qPrintable(QStringLiteral("READY %1 %2\n").arg(peer.fingerprint()).arg(peer.port())), stdout);
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    const int code = app.exec();
    peer.stopServer();
    return code;
}
