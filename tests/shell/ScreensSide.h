#pragma once

#include <memory>

#include <QQuickItem>

#include "QmlTestHarness.h"
#include "ShellScreensContext.h"
#include "core/records/Device.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

// One run of the program inside a test process: its holders and its screens (the real
// application root). Each run has a port of its own in the test's network namespace.
struct ScreensSide
{
    std::unique_ptr<ShellWorld> world;
    std::unique_ptr<QmlTestHarness> h;

    ScreensSide(const QString &name, int port)
    {
        world = std::make_unique<ShellWorld>(QJsonObject { { QStringLiteral("alias"), name },
            { QStringLiteral("port"), port }, { QStringLiteral("welcome_completed"), true } });
    }

    ~ScreensSide()
    {
        // The screens first: they watch the holders.
        h.reset();
        world.reset();
    }

    bool load()
    {
        h = std::make_unique<QmlTestHarness>();
        QmlBridgeContext context = screensContext(*world);
        context.exitApplication = [] {};
        context.closeWindow = [] {};
        QmlBridge::attach(h->engine(), context);
        return h->load(
            "import QtQuick\nimport Orvanta\nThemedWindow { width: 900; height: 700\n AppRoot {} }\n");
    }

    AppContainer &container() { return *world->container; }
    QObject *find(const char *name) { return h->find(QString::fromLatin1(name)); }
    QQuickItem *item(const char *name) { return qobject_cast<QQuickItem *>(find(name)); }
    bool shown(const char *name)
    {
        QQuickItem *it = item(name);
        return it && it->isVisible();
    }
    qint64 port() { return container().server().state() ? container().server().state()->port : 0; }
    QString fingerprint() { return container().security().state().certificateHash; }
    Device device()
    {
        return container().peerClient().ownRegisterDto().toDevice(QStringLiteral("127.0.0.1"), port());
    }
    QObject *notice() { return find("noticeHost")->property("current").value<QObject *>(); }
    QString noticeText()
    {
        QObject *current = notice();
        return current ? current->property("message").toString() : QString();
    }
    PairedDevicesNotifier &paired() { return container().pairedDevices(); }
};
