#pragma once

#include <memory>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "gallery/store/GalleryNotifier.h"
#include "ui/viewer/OpenImageViewer.h"

// The viewer's opener as the root lays it out: the application navigator with `firstPage` (an
// empty item unless given) and the window's notice host, over real holders in a temporary home.
inline QByteArray viewerWindow(const QByteArray &firstPage = "Item {}")
{
    return R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 1280
    height: 800

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: )"
        + firstPage + R"(
        Component.onCompleted: Shell.navigator = navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }

    AppShortcuts {
        navigator: navigator
    }
}
)";
}

struct ViewerFixture
{
    std::unique_ptr<ShellWorld> world;
    std::unique_ptr<QmlTestHarness> h;
    QList<GalleryItem> items;

    void start(const QByteArray &qml = viewerWindow())
    {
        world = std::make_unique<ShellWorld>();
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*world));
        QVERIFY(h->load(qml));
    }

    void stop()
    {
        h.reset();
        world.reset();
        items.clear();
    }

    GalleryNotifier &gallery() { return world->container->gallery(); }

    // A picture file of one colour in the gallery folder, stored as a gallery item; `count` of them
    // are listed newest first, as the gallery lists them.
    GalleryItem addPicture(const QString &fileName, QColor color, QSize size = { 640, 400 },
        std::optional<QDateTime> whenDeleted = std::nullopt)
    {
        QDir().mkpath(gallery().galleryDir());
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(gallery().galleryDir()).filePath(fileName);
        if (!image.save(path))
            qWarning("cannot write %s", qPrintable(path));
        GalleryItem item = GalleryItem::create(fileName, QDateTime::currentDateTimeUtc());
        item.whenDeleted = whenDeleted;
        waitForTask(gallery().addOrReplaceGalleryItem(item));
        items.append(item);
        return item;
    }

    void addPictures(int count, std::optional<QDateTime> whenDeleted = std::nullopt)
    {
        static const QList<QColor> colors { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan };
        for (int i = 0; i < count; ++i)
            addPicture(QStringLiteral("picture-%1.png").arg(i + 1), colors.at(i % colors.size()),
                { 640, 400 }, whenDeleted);
    }

    const GalleryItem *stored(const QString &id)
    {
        for (const GalleryItem &item : gallery().state())
            if (item.id == id)
                return &item;
        return nullptr;
    }

    // Opens the viewer and waits until it shows.
    QObject *open(int initialIndex, const QString &heroTag = QString())
    {
        openImageViewer(&h->engine(), items, initialIndex, heroTag);
        QObject *viewer = h->find(QStringLiteral("imageViewer"));
        if (viewer && !h->waitOpened(viewer))
            return nullptr;
        return viewer;
    }

    QObject *find(const QString &name, QObject *within = nullptr) const { return h->find(name, within); }

    // The message of the notice a host shows, empty when none.
    QString noticeText(const char *host)
    {
        QObject *notice = find(QStringLiteral("notice"), find(QString::fromLatin1(host)));
        QObject *message = notice ? find(QStringLiteral("noticeMessage"), notice) : nullptr;
        return message ? message->property("text").toString() : QString();
    }

    QString noticeAction(const char *host)
    {
        QObject *notice = find(QStringLiteral("notice"), find(QString::fromLatin1(host)));
        QObject *action = notice ? find(QStringLiteral("noticeAction"), notice) : nullptr;
        return action && action->property("visible").toBool() ? action->property("text").toString()
                                                              : QString();
    }
};
