// orvanta_devices_shots OUTPUT_DIR THEME: pictures of the devices tab with three paired devices in the
// compact and the wide layout, at rest and with a row lifted in the middle of a move, in the theme
// (light or dark); rendered by the real screens over real holders in a temporary home. Run by
// scripts/screenshot-devices under Xvfb in a private network namespace; not a test.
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

#include "DevicesPageFixture.h"
#include "ScreenshotSupport.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "alias", "Studio Workstation" }, { "theme_mode", theme }, { "autostart", false },
        { "port", 0 } });
    FavoriteDevice renamed = pairedPeer(QStringLiteral("DESKTOP-4F7Q2"));
    renamed.editedAlias = QStringLiteral("Reception desk");
    for (const FavoriteDevice &record : { pairedPeer(QStringLiteral("Mira's MacBook Pro"), DeviceType::mac),
             renamed, pairedPeer(QStringLiteral("build-server"), DeviceType::linux) })
        waitForTask(world.container->pairedDevices().addOrReplacePairedDevice(record));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));
    // No row under the pointer: it would show its hover colour.
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1100, 760, QPoint(1279, 1299));
    if (!window)
        return false;
    waitForStartup(engine);
    QObject *home = findNamed(window->contentItem(), QStringLiteral("homePage"));
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 2));

    const struct
    {
        const char *name;
        QSize size;
    } layouts[] = { { "wide", { 1100, 760 } }, { "compact", { 412, 860 } } };
    for (const auto &layout : layouts) {
        window->resize(layout.size);
        settle(800);
        const QString name = QStringLiteral("devices-%1-%2").arg(QString::fromLatin1(layout.name), theme);
        if (!save(*window, out + QStringLiteral("/%1.png").arg(name)))
            return false;
        // The first row lifted and carried half a row down.
        QObject *list = findNamed(window->contentItem(), QStringLiteral("pairedDeviceList"));
        QMetaObject::invokeMethod(list, "startDrag", Q_ARG(QVariant, 0), Q_ARG(QVariant, 0.0));
        QMetaObject::invokeMethod(list, "moveDrag", Q_ARG(QVariant, 40.0));
        settle(600);
        if (!save(*window, out + QStringLiteral("/%1-dragging.png").arg(name)))
            return false;
        QMetaObject::invokeMethod(list, "cancelDrag");
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_devices_shots", shoot);
}
