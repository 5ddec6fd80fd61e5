// orvanta_capture_shots OUTPUT_DIR THEME: pictures of the capture page with three nearby devices (one
// paired, one unpaired, one hidden under "Show more", which is open) in the wide and the compact
// layout, and in the wide one while a scan runs, in the theme (light or dark), rendered by the real
// screens over real holders in a temporary home. Run by scripts/screenshot-capture under Xvfb in a
// private network namespace; not a test.
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "../shell/ShellScreensContext.h"
#include "CaptureTestSupport.h"
#include "ScreenshotSupport.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

void seedDevices(AppContainer &container)
{
    const Device office
        = nearbyDevice("Office PC", DeviceType::windows, "192.168.1.20", 2, QStringLiteral("Windows 11 Pro"));
    const Device laptop
        = nearbyDevice("MacBook Air", DeviceType::mac, "192.168.1.31", 1, QStringLiteral("MacBook Air"));
    const Device server
        = nearbyDevice("Lab Server", DeviceType::linux, "192.168.1.42", 1, QStringLiteral("Ubuntu 24.04"));
    FavoriteDevice hidden = pairedRecord(server);
    hidden.hideDevice = true;
    waitForTask(container.pairedDevices().addOrReplacePairedDevice(pairedRecord(office)));
    waitForTask(container.pairedDevices().addOrReplacePairedDevice(hidden));
    for (const Device &device : { office, laptop, server })
        container.nearbyPresence().registerDevice(device);
}

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "alias", "Studio" }, { "theme_mode", theme }, { "autostart", false } }, {},
        DeviceRawInfo { DeviceType::linux, QStringLiteral("Debian GNU/Linux 12"), 2 });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));

    // Nothing under the pointer: it would show its hover colour.
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1000, 900, QPoint(1279, 1299));
    if (!window)
        return false;
    waitForStartup(engine);
    seedDevices(*world.container);
    QObject *page = findNamed(window->contentItem(), QStringLiteral("capturePage"));
    if (!page) {
        std::fprintf(stderr, "no capture page\n");
        return false;
    }
    QMetaObject::invokeMethod(page, "toggleHiddenSection");
    for (const auto &[layout, width] : { std::pair { "wide", 1000 }, std::pair { "compact", 430 } }) {
        window->resize(width, 900);
        settle(1800);
        if (!save(*window, out + QStringLiteral("/capture-%1-%2.png").arg(theme, QLatin1String(layout))))
            return false;
    }
    // A scan running: the shimmering placeholder above the cards.
    world.container->nearbyDevices().setScanning(true);
    QMetaObject::invokeMethod(page, "toggleHiddenSection");
    window->resize(1000, 900);
    settle(1800);
    return save(*window, out + QStringLiteral("/capture-%1-scanning.png").arg(theme));
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_capture_shots", shoot);
}
