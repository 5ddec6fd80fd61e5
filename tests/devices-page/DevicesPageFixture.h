#pragma once

#include <memory>

#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

// The devices page on the application navigator with the notice host above it, as the root lays
// them out, over real holders in a temporary home (discovery records its calls).
inline const QByteArray kDevicesWindow = R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 900
    height: 700

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: DevicesPage {
            objectName: "devicesPage"
        }
        Component.onCompleted: Shell.navigator = navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }
}
)";

// A paired peer named `alias`, told apart from the others by its name.
inline FavoriteDevice pairedPeer(const QString &alias, DeviceType type = DeviceType::windows)
{
    const QString key = alias.toLower();
    return FavoriteDevice { .id = QStringLiteral("id-") + key,
        .fingerprint = QStringLiteral("fp-") + key,
        .ip = QStringLiteral("192.168.1.20"),
        .port = 49283,
        .alias = alias,
        .deviceType = type,
        .pairId = QStringLiteral("pair-") + key };
}

struct DevicesPageFixture
{
    std::unique_ptr<ShellWorld> world;
    std::unique_ptr<QmlTestHarness> h;

    void start(const QList<FavoriteDevice> &paired = {}, const QJsonObject &earlierPreferences = {},
        const QByteArray &qml = kDevicesWindow)
    {
        world = std::make_unique<ShellWorld>(earlierPreferences);
        for (const FavoriteDevice &record : paired)
            waitForTask(world->container->pairedDevices().addOrReplacePairedDevice(record));
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*world));
        QVERIFY(h->load(qml));
    }

    void stop()
    {
        h.reset();
        world.reset();
    }

    QObject *find(const QString &name, QObject *within = nullptr) const { return h->find(name, within); }

    // The rows as shown, top to bottom.
    QList<QQuickItem *> rows() const
    {
        QList<QQuickItem *> rows;
        for (QObject *row : h->findAll(QStringLiteral("deviceRow"))) {
            auto *item = qobject_cast<QQuickItem *>(row);
            if (item && item->isVisible())
                rows << item;
        }
        std::sort(rows.begin(), rows.end(),
            [this](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return rows;
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (QQuickItem *row : rows())
            names << find(QStringLiteral("deviceTitle"), row)->property("text").toString();
        return names;
    }
    QStringList storedNames() const
    {
        QStringList names;
        for (const FavoriteDevice &record : world->container->pairedDevices().state())
            names << record.alias;
        return names;
    }

    // Clicks `control` and waits for the popup named `popup` that it opens.
    QObject *openFrom(QObject *control, const char *popup)
    {
        return h->openPopup(control, QString::fromLatin1(popup));
    }

    bool typeInto(QObject *field, const QString &text) { return h->replaceText(field, text); }

    QObject *currentNotice() const
    {
        return find(QStringLiteral("noticeHost"))->property("current").value<QObject *>();
    }
};
