// orvanta_settings_shots OUTPUT_DIR THEME: pictures of the settings page, its network dialog and its
// accent colour dialog in the theme (light or dark), rendered by the real screens over real holders in
// a temporary home. Run by scripts/screenshot-settings under Xvfb in a private network namespace; not
// a test.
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
#include "ScreenshotSupport.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "alias", "Studio" }, { "theme_mode", theme }, { "autostart", false },
        { "scan_ip_range", "192.168.1.10-99" }, { "primary_color", qint64(0xFFB8AA2E) } });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));

    // No row under the pointer: it would show its hover colour.
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1000, 1180, QPoint(1279, 1299));
    if (!window)
        return false;
    waitForStartup(engine);
    QObject *home = findNamed(window->contentItem(), QStringLiteral("homePage"));
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 3));
    settle(800);
    if (!save(*window, out + QStringLiteral("/settings-%1.png").arg(theme)))
        return false;

    QObject *page = findNamed(window->contentItem(), QStringLiteral("settingsTab"));
    for (const char *dialogName : { "editNetworkSettings", "editAccentColor" }) {
        QVariant dialog;
        QMetaObject::invokeMethod(page, dialogName, Q_RETURN_ARG(QVariant, dialog));
        auto *popup = dialog.value<QObject *>();
        QDeadlineTimer opened(10000);
        while (popup && !popup->property("opened").toBool() && !opened.hasExpired())
            settle(50);
        settle(300);
        const QString name = QString::fromLatin1(dialogName).mid(4).toLower();
        if (!save(*window, out + QStringLiteral("/%1-%2.png").arg(name, theme)))
            return false;
        // The accent colour's second page: the colour wheel.
        if (QObject *picker = popup ? findNamed(popup, QStringLiteral("colorPicker")) : nullptr) {
            picker->setProperty("page", 1);
            settle(300);
            if (!save(*window, out + QStringLiteral("/%1-wheel-%2.png").arg(name, theme)))
                return false;
        }
        if (popup)
            QMetaObject::invokeMethod(popup, "close");
        settle(500);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_settings_shots", shoot);
}
