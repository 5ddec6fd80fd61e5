// orvanta_viewer_shots OUTPUT_DIR THEME: pictures of the image viewer over the application's screens
// in the theme (light or dark): a picture with the arrows shown, a picture in the Trash, a zoomed
// picture, the file information and the notice after a move to the Trash. Rendered by the real
// screens over real holders in a temporary home; run by scripts/screenshot-viewer under Xvfb in a
// private network namespace; not a test.
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "../shell/ShellScreensContext.h"
#include "ScreenshotSupport.h"
#include "gallery/store/GalleryNotifier.h"
#include "ui/viewer/OpenImageViewer.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

// A desktop-like picture: a gradient, a few windows and a line of text.
GalleryItem addPicture(GalleryNotifier &gallery, const QString &name, QColor accent, bool trashed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, accent.darker(200));
    gradient.setColorAt(1, accent.lighter(130));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(160, 140, 900, 560), QColor(250, 250, 250));
    painter.fillRect(QRect(160, 140, 900, 48), QColor(60, 60, 70));
    painter.fillRect(QRect(900, 420, 760, 480), QColor(30, 30, 36));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(56);
    painter.setFont(font);
    painter.drawText(QRect(200, 260, 820, 300), Qt::AlignCenter, name);
    painter.end();
    QDir().mkpath(gallery.galleryDir());
    image.save(QDir(gallery.galleryDir()).filePath(name));
    GalleryItem item = GalleryItem::create(name, QDateTime::currentDateTimeUtc());
    if (trashed)
        item.whenDeleted = QDateTime::currentDateTimeUtc().addDays(-4);
    waitForTask(gallery.addOrReplaceGalleryItem(item));
    return item;
}

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "theme_mode", theme }, { "autostart", false } });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));
    GalleryNotifier &gallery = world.container->gallery();
    const QList<GalleryItem> items { addPicture(
                                         gallery, QStringLiteral("first.png"), QColor(40, 90, 160), false),
        addPicture(gallery, QStringLiteral("second.png"), QColor(150, 60, 40), false),
        addPicture(gallery, QStringLiteral("third.png"), QColor(40, 130, 70), false) };
    const QList<GalleryItem> trashed { addPicture(
        gallery, QStringLiteral("trashed.png"), QColor(90, 90, 90), true) };

    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1280, 800, QPoint(1279, 799));
    if (!window)
        return false;
    settle(1500);

    auto viewerShot = [&](const QList<GalleryItem> &list, int index, const QString &name, auto &&arrange) {
        openImageViewer(&engine, list, index, QString());
        // Popups live in the window's overlay, beside the content item.
        QQuickItem *top = window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                              : window->contentItem();
        QObject *viewer = findNamed(top, QStringLiteral("imageViewer"));
        settle(1200);
        arrange(viewer);
        settle(900);
        const bool ok = save(*window, out + QStringLiteral("/viewer-%1-%2.png").arg(name, theme));
        if (viewer)
            QMetaObject::invokeMethod(viewer, "finish", Q_ARG(QVariant, QVariant()));
        settle(600);
        return ok;
    };
    auto nothing = [](QObject *) {};
    auto hover = [&](QObject *viewer) {
        if (viewer)
            viewer->setProperty("hovering", true);
    };
    auto zoomIn = [&](QObject *viewer) {
        QObject *page = viewer ? findNamed(viewer, QStringLiteral("viewerPage")) : nullptr;
        if (page) {
            page->setProperty("lastTapDown", QPointF(640, 400));
            page->setProperty("lastTapOnPage", QPointF(640, 400));
            QMetaObject::invokeMethod(page, "doubleTap");
        }
    };
    auto fileInfo = [&](QObject *viewer) {
        if (viewer)
            QMetaObject::invokeMethod(viewer, "openFileInfo");
    };
    auto trash = [&](QObject *viewer) {
        if (viewer)
            QMetaObject::invokeMethod(viewer, "moveCurrentToTrash");
    };
    return viewerShot(items, 1, QStringLiteral("arrows"), hover)
        && viewerShot(trashed, 0, QStringLiteral("trash"), nothing)
        && viewerShot(items, 0, QStringLiteral("zoomed"), zoomIn)
        && viewerShot(items, 0, QStringLiteral("info"), fileInfo)
        && viewerShot(items, 1, QStringLiteral("notice"), trash);
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_viewer_shots", shoot);
}
