// orvanta_settings_shots OUTPUT_DIR: pictures of the settings page and of its network dialog, in the
// light and the dark theme, rendered by the real screens over real holders in a temporary home.
// Run by scripts/screenshot-settings under Xvfb in a private network namespace; not a test.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "../shell/ShellTestSupport.h"
#include "ui/shell/QmlBridge.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QObject *findNamed(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findNamed(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findNamed(child, name))
                return found;
        }
    }
    return nullptr;
}

bool save(QQuickWindow &window, const QString &path)
{
    const QImage image = window.grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "alias", "Studio" }, { "theme_mode", theme }, { "port", 0 }, { "autostart", false },
        { "scan_ip_range", "192.168.1.10-99" }, { "primary_color", qint64(0xFFB8AA2E) } });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridgeContext context;
    context.container = world.container.get();
    context.texts = &world.texts;
    context.operations = world.operations.get();
    context.homeStartup = world.startup.get();
    QmlBridge::attach(engine, context);

    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Orvanta\nThemedWindow { width: 1000; height: 1180\n AppRoot {} }\n",
        QUrl(QStringLiteral("qrc:/orvanta-shots/Shots.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    window->show();
    settle(1500);
    QObject *home = findNamed(window->contentItem(), QStringLiteral("homePage"));
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 3));
    settle(800);
    if (!save(*window, out + QStringLiteral("/settings-%1.png").arg(theme)))
        return false;

    QObject *page = findNamed(window->contentItem(), QStringLiteral("settingsTab"));
    QVariant dialog;
    QMetaObject::invokeMethod(page, "editNetworkSettings", Q_RETURN_ARG(QVariant, dialog));
    settle(800);
    return save(*window, out + QStringLiteral("/network-dialog-%1.png").arg(theme));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: orvanta_settings_shots OUTPUT_DIR\n");
        return 2;
    }
    QDir().mkpath(args[0]);
    for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
        if (!shoot(theme, args[0]))
            return 1;
    }
    return 0;
}
