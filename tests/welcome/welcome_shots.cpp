// orvanta_welcome_shots OUTPUT_DIR THEME: pictures of the welcome pages (each card, wide and compact,
// and the language menu open), the debug page (both tabs and the reset question) and the about page
// (embedded and standalone, and the licences) in the theme (light or dark), rendered by the real
// screens over real holders in a temporary home of a first start. Run by scripts/screenshot-welcome
// under Xvfb in a private network namespace; not a test.
#include <QApplication>
#include <QDeadlineTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "../shell/ShellScreensContext.h"
#include "ScreenshotSupport.h"
#include "core/state/NetworkLogNotifier.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

QString shotPath(const QString &out, const QString &name, const QString &theme)
{
    return out + QStringLiteral("/%1-%2.png").arg(name, theme);
}

QObject *find(QQuickWindow &window, const char *name)
{
    QObject *found = findNamed(window.contentItem(), QString::fromLatin1(name));
    if (!found)
        std::fprintf(stderr, "no %s\n", name);
    return found;
}

// Waits until a popup has opened, then for its transition to end.
void waitOpened(QObject *popup)
{
    QDeadlineTimer opened(10000);
    while (popup && !popup->property("opened").toBool() && !opened.hasExpired())
        settle(50);
    settle(300);
}

void fillNetworkLog(NetworkLogNotifier &log)
{
    const QDate day = QDate::currentDate();
    log.setState({
        { QDateTime(day, QTime(9, 41, 2)),
            QStringLiteral("[UDP] Announcement from 192.168.1.24 (Office PC)") },
        { QDateTime(day, QTime(9, 41, 3)), QStringLiteral("[TCP] Hello from Office PC (192.168.1.24)") },
        { QDateTime(day, QTime(9, 41, 9)), QStringLiteral("[mDNS] Resolved Laptop at 192.168.1.31") },
        { QDateTime(day, QTime(9, 42, 15)), QStringLiteral("[TCP] Capture request from Laptop: screen 1") },
        { QDateTime(day, QTime(9, 43, 0)), QStringLiteral("[Scan] 192.168.1.0/24: 2 devices") },
    });
}

bool shootWelcome(QQuickWindow &window, const QString &theme, const QString &out)
{
    QObject *welcome = find(window, "welcomePage");
    if (!welcome)
        return false;
    for (const auto &[layout, width, height] :
        { std::tuple { "wide", 1000, 800 }, std::tuple { "compact", 420, 860 } }) {
        window.resize(width, height);
        settle(600);
        for (int card = 0; card < 3; ++card) {
            QMetaObject::invokeMethod(
                welcome, "goToPage", Q_ARG(QVariant, 3), Q_ARG(QVariant, card), Q_ARG(QVariant, true));
            settle(1200);
            const QString name = QStringLiteral("welcome-%1-card%2").arg(QLatin1String(layout)).arg(card + 1);
            if (!save(window, shotPath(out, name, theme)))
                return false;
        }
        QMetaObject::invokeMethod(
            welcome, "goToPage", Q_ARG(QVariant, 3), Q_ARG(QVariant, 0), Q_ARG(QVariant, true));
        settle(1200);
    }
    window.resize(1000, 800);
    settle(600);
    QObject *menu = find(window, "languageMenu");
    if (!menu)
        return false;
    QObject *popup = menu->property("popup").value<QObject *>();
    QMetaObject::invokeMethod(popup, "open");
    waitOpened(popup);
    if (!save(window, shotPath(out, QStringLiteral("welcome-language-menu"), theme)))
        return false;
    QMetaObject::invokeMethod(popup, "close");
    settle(400);

    // Finished: the home page from here on.
    QVariant done;
    QMetaObject::invokeMethod(find(window, "welcomeGate"), "finishWelcome", Q_RETURN_ARG(QVariant, done));
    settle(900);
    return done.toBool();
}

bool shootDebug(QQuickWindow &window, ShellWorld &world, const QString &theme, const QString &out)
{
    fillNetworkLog(world.container->networkLog());
    QObject *home = find(window, "homePage");
    QObject *settings = find(window, "settingsTab");
    if (!home || !settings)
        return false;
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 3));
    settle(300);
    QMetaObject::invokeMethod(settings, "push", Q_ARG(QVariant, settings->property("debugPage")));
    settle(800);
    QObject *page = find(window, "debugPage");
    if (!page)
        return false;
    for (const auto &[tab, name] : { std::pair { 0, "debug-log" }, std::pair { 1, "debug-info" } }) {
        page->setProperty("currentTab", tab);
        settle(800);
        if (!save(window, shotPath(out, QLatin1String(name), theme)))
            return false;
    }
    QVariant dialog;
    QMetaObject::invokeMethod(page, "resetData", Q_RETURN_ARG(QVariant, dialog));
    auto *popup = dialog.value<QObject *>();
    waitOpened(popup);
    if (!save(window, shotPath(out, QStringLiteral("debug-reset"), theme)))
        return false;
    if (popup)
        QMetaObject::invokeMethod(popup, "close");
    settle(500);
    QObject *navigator = find(window, "appNavigator");
    QMetaObject::invokeMethod(navigator, "popToFirstRoute");
    settle(800);
    return true;
}

bool shootAbout(QQuickWindow &window, const QString &theme, const QString &out)
{
    QObject *home = find(window, "homePage");
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 4));
    settle(800);
    if (!save(window, shotPath(out, QStringLiteral("about-embedded"), theme)))
        return false;
    QMetaObject::invokeMethod(home, "pushAboutRoute");
    settle(900);
    if (!save(window, shotPath(out, QStringLiteral("about-standalone"), theme)))
        return false;
    QObject *about = find(window, "aboutRoute");
    if (!about)
        return false;
    QMetaObject::invokeMethod(about, "openLicenses");
    settle(900);
    return save(window, shotPath(out, QStringLiteral("about-licenses"), theme));
}

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "welcome_completed", false }, { "alias", "Studio" }, { "theme_mode", theme },
                         { "autostart", false } },
        {}, DeviceRawInfo { DeviceType::linux, QStringLiteral("Debian GNU/Linux 12"), 1 });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));

    // Nothing under the pointer: it would show its hover colour.
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1000, 800, QPoint(1279, 1299));
    if (!window)
        return false;
    waitForStartup(engine);
    settle(500);
    return shootWelcome(*window, theme, out) && shootDebug(*window, world, theme, out)
        && shootAbout(*window, theme, out);
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_welcome_shots", shoot);
}
