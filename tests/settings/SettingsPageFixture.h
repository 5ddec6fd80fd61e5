#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "ui/desktop/TrayIcon.h"

// The settings page on the application navigator with the notice host above it, as the root lays
// them out, over real holders in a temporary home (discovery records its calls); tall enough that
// every row of the page lies in the window, the last ones included.
inline const QByteArray kSettingsWindow = R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 900
    height: 1200

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: SettingsPage {
            objectName: "settingsPage"
            pushed: true
        }
        Component.onCompleted: Shell.navigator = navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }
}
)";

struct SettingsPageFixture
{
    std::unique_ptr<ShellWorld> world;
    std::unique_ptr<TrayIcon> tray;
    std::unique_ptr<QmlTestHarness> h;
    // What the desktop answers when asked for its tray (the offscreen platform has none).
    bool trayShown = true;

    void start(const QJsonObject &earlierPreferences = {}, LocaleSettings::Sources locales = {},
        const QByteArray &qml = kSettingsWindow)
    {
        world = std::make_unique<ShellWorld>(earlierPreferences, std::move(locales));
        tray = std::make_unique<TrayIcon>(world->locale);
        h = std::make_unique<QmlTestHarness>();
        QmlBridgeContext context = screensContext(*world);
        context.initTray = [this] { tray->initTray(); };
        context.trayAvailable = [this] { return trayShown; };
        QmlBridge::attach(h->engine(), context);
        QVERIFY(h->load(qml));
    }

    void stop()
    {
        h.reset();
        tray.reset();
        world.reset();
    }

    QObject *find(const QString &name, QObject *within = nullptr) const { return h->find(name, within); }
    QJsonObject preferences() const { return world->home.readPreferences(); }
    QJsonValue stored(const char *key) const { return preferences().value(QStringLiteral("orvanta.") + key); }

    // Taps a row of the page and waits for the popup it opens.
    QObject *openFrom(const char *row, const char *popup)
    {
        return h->openPopup(find(QString::fromLatin1(row)), QString::fromLatin1(popup));
    }

    bool typeInto(QObject *field, const QString &text) { return h->replaceText(field, text); }

    QObject *currentNotice() const
    {
        return find(QStringLiteral("noticeHost"))->property("current").value<QObject *>();
    }
    QString subtitle(const char *row) const
    {
        QObject *label = find(QStringLiteral("rowSubtitle"), find(QString::fromLatin1(row)));
        return label ? label->property("text").toString() : QString();
    }
    bool switchOn(const char *row, QObject *within = nullptr) const
    {
        QObject *control = find(QStringLiteral("switch"), find(QString::fromLatin1(row), within));
        return control && control->property("checked").toBool();
    }

    // Makes the next store write fail: a file stands where the application's folder should be.
    void blockWrites() const
    {
        const QString folder = world->home.appDir();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
};
