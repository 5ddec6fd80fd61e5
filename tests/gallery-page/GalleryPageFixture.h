#pragma once

#include <algorithm>
#include <memory>
#include <optional>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "ui/gallery/GalleryPageModel.h"

// The gallery page on the application navigator, with the notice host above it, as the root lays
// them out, over real holders in a temporary home. The page stands in a loader, so a test can make
// it anew as the home page would after a restart of the screens.
inline QByteArray galleryWindow(int width = 1000, int height = 760)
{
    return R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: )"
        + QByteArray::number(width) + R"(
    height: )"
        + QByteArray::number(height) + R"(

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: Item {
            Loader {
                objectName: "pageLoader"
                anchors.fill: parent
                sourceComponent: GalleryPage {
                    objectName: "galleryPage"
                }
            }
        }
        Component.onCompleted: Shell.navigator = navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }
}
)";
}

// A paired computer named `alias`, told apart from the others by its name.
inline FavoriteDevice pairedComputer(const QString &alias, DeviceType type = DeviceType::windows)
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

struct GalleryPageFixture
{
    std::unique_ptr<ShellWorld> world;
    std::unique_ptr<QmlTestHarness> h;

    void start(const QList<FavoriteDevice> &paired = {}, const QByteArray &qml = galleryWindow())
    {
        world = std::make_unique<ShellWorld>();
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

    GalleryNotifier &gallery() { return world->container->gallery(); }
    QObject *find(const QString &name, QObject *within = nullptr) const { return h->find(name, within); }
    QObject *page() const { return find(QStringLiteral("galleryPage")); }
    GalleryPageModel *model() const
    {
        return qobject_cast<GalleryPageModel *>(page()->property("pageModel").value<QObject *>());
    }

    // A picture file in the gallery folder, stored as the newest gallery item; `sender` names the
    // computer it came from (its fingerprint is "fp-" and the name in lower case), none for this
    // device's own.
    GalleryItem addPicture(const QString &fileName, const std::optional<QString> &sender = std::nullopt,
        std::optional<QDateTime> whenDeleted = std::nullopt, QColor color = QColor(70, 120, 200))
    {
        QDir().mkpath(gallery().galleryDir());
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(gallery().galleryDir()).filePath(fileName);
        if (!image.save(path))
            qWarning("cannot write %s", qPrintable(path));
        std::optional<QString> fingerprint;
        if (sender)
            fingerprint = QStringLiteral("fp-") + sender->toLower();
        GalleryItem item
            = GalleryItem::create(fileName, QDateTime::currentDateTimeUtc(), fingerprint, sender);
        item.whenDeleted = whenDeleted;
        waitForTask(gallery().addOrReplaceGalleryItem(item));
        return item;
    }

    // A picture from the computer with that fingerprint, under the name the picture came with.
    GalleryItem addPictureFrom(
        const QString &fileName, const QString &fingerprint, const std::optional<QString> &alias)
    {
        GalleryItem item = addPicture(fileName);
        item.fingerprint = fingerprint;
        item.alias = alias;
        waitForTask(gallery().addOrReplaceGalleryItem(item));
        return item;
    }

    const GalleryItem *stored(const QString &id)
    {
        for (const GalleryItem &item : gallery().state())
            if (item.id == id)
                return &item;
        return nullptr;
    }

    static QList<QQuickItem *> shown(const QList<QObject *> &objects)
    {
        QList<QQuickItem *> items;
        for (QObject *object : objects) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (item && item->isVisible() && item->width() > 0)
                items << item;
        }
        return items;
    }

    // The chips as shown, left to right: the all chip when there is one, the senders, the trash.
    QList<QQuickItem *> chips() const
    {
        QList<QQuickItem *> chips = shown(h->findAll(QStringLiteral("allChip")))
            + shown(h->findAll(QStringLiteral("senderChip")))
            + shown(h->findAll(QStringLiteral("trashChip")));
        std::sort(chips.begin(), chips.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
        return chips;
    }
    QStringList chipLabels() const
    {
        QStringList labels;
        for (QQuickItem *chip : chips())
            labels << chip->property("label").toString();
        return labels;
    }
    // The label of the chip that stands chosen; empty when none does.
    QString chosenChip() const
    {
        for (QQuickItem *chip : chips())
            if (chip->property("selected").toBool())
                return chip->property("label").toString();
        return {};
    }
    QQuickItem *chip(const QString &label) const
    {
        for (QQuickItem *chip : chips())
            if (chip->property("label").toString() == label)
                return chip;
        return nullptr;
    }

    // The tiles in the grid, in reading order.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> tiles = shown(h->findAll(QStringLiteral("galleryTile")));
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({});
            const QPointF pb = b->mapToScene({});
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return tiles;
    }
    QStringList tileFiles() const
    {
        QStringList files;
        for (QQuickItem *tile : tiles())
            files << tile->property("fileName").toString();
        return files;
    }
    QQuickItem *tile(const QString &fileName) const
    {
        for (QQuickItem *tile : tiles())
            if (tile->property("fileName").toString() == fileName)
                return tile;
        return nullptr;
    }

    bool click(const QString &name, QObject *within = nullptr) { return h->click(find(name, within)); }

    // Waits for the window's next frame, so that rows and grids have laid out what changed.
    bool waitForFrame()
    {
        bool swapped = false;
        const QMetaObject::Connection connection = QObject::connect(
            h->window(), &QQuickWindow::frameSwapped, h->window(), [&swapped] { swapped = true; });
        h->window()->update();
        const bool done = QTest::qWaitFor([&swapped] { return swapped; }, 10000);
        QObject::disconnect(connection);
        return done;
    }
    // Taps the chip of that label where the row shows it once laid out.
    bool clickChip(const QString &label) { return waitForFrame() && h->click(chip(label)); }

    // The message of the notice on screen, empty when none.
    QString noticeText() const
    {
        QObject *notice = find(QStringLiteral("noticeHost"))->property("current").value<QObject *>();
        QObject *message = notice ? find(QStringLiteral("noticeMessage"), notice) : nullptr;
        return message ? message->property("text").toString() : QString();
    }
    QString noticeKind() const
    {
        QObject *notice = find(QStringLiteral("noticeHost"))->property("current").value<QObject *>();
        return notice ? notice->property("kind").toString() : QString();
    }
};
