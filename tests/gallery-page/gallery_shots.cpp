// orvanta_gallery_shots OUTPUT_DIR THEME: pictures of the gallery tab in the theme (light or dark),
// 1280 and 600 wide: the empty gallery, the drop overlay, the chips of two paired senders and this
// device, the selection bar with its menu open, and the trash. Rendered by the real screens over
// real holders in a temporary home; run by scripts/screenshot-gallery under Xvfb in a private
// network namespace; not a test.
#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "GalleryPageFixture.h"
#include "ScreenshotSupport.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

// A desktop-like picture: a gradient, two windows and a line of text.
void addPicture(GalleryNotifier &gallery, const QString &name, QColor accent,
    const std::optional<QString> &fingerprint, const std::optional<QString> &alias, int daysInTrash = -1)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1000);
    gradient.setColorAt(0, accent.darker(180));
    gradient.setColorAt(1, accent.lighter(140));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(140, 120, 760, 480), QColor(248, 248, 248));
    painter.fillRect(QRect(140, 120, 760, 44), QColor(60, 60, 70));
    painter.fillRect(QRect(760, 380, 640, 420), QColor(32, 32, 38));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(60);
    painter.setFont(font);
    painter.drawText(QRect(160, 200, 720, 380), Qt::AlignCenter, name.section(QLatin1Char('.'), 0, 0));
    painter.end();
    QDir().mkpath(gallery.galleryDir());
    image.save(QDir(gallery.galleryDir()).filePath(name));
    GalleryItem item = GalleryItem::create(name, QDateTime::currentDateTimeUtc(), fingerprint, alias);
    if (daysInTrash >= 0)
        item.whenDeleted = QDateTime::currentDateTimeUtc().addDays(-daysInTrash);
    waitForTask(gallery.addOrReplaceGalleryItem(item));
}

bool shoot(const QString &theme, const QString &out)
{
    ShellWorld world({ { "version", 2 }, { "welcome_completed", true }, { "theme_mode", theme },
        { "autostart", false }, { "port", 0 } });
    for (const FavoriteDevice &record : { pairedComputer(QStringLiteral("Studio PC")),
             pairedComputer(QStringLiteral("Mira's MacBook"), DeviceType::mac) })
        waitForTask(world.container->pairedDevices().addOrReplacePairedDevice(record));
    GalleryNotifier &gallery = world.container->gallery();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));
    // No tile under the pointer: it would show its hover colour.
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1280, 800, QPoint(1279, 1299));
    if (!window)
        return false;
    waitForStartup(engine);
    QObject *home = findNamed(window->contentItem(), QStringLiteral("homePage"));
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 1));
    QObject *page = findNamed(window->contentItem(), QStringLiteral("galleryPage"));
    auto *model = qobject_cast<GalleryPageModel *>(page->property("pageModel").value<QObject *>());

    const int widths[] = { 1280, 600 };
    const auto shot = [&](const QString &name, const std::function<void()> &arrange,
                          const std::function<void()> &undo) {
        for (const int width : widths) {
            window->resize(width, 800);
            settle(600);
            arrange();
            settle(1200);
            if (!save(*window, out + QStringLiteral("/gallery-%1-%2-%3.png").arg(name).arg(width).arg(theme)))
                return false;
            undo();
        }
        return true;
    };
    const auto nothing = [] {};

    if (!shot(QStringLiteral("empty"), nothing, nothing))
        return false;
    if (!shot(
            QStringLiteral("drop"), [&] { home->setProperty("isDropHovering", true); },
            [&] { home->setProperty("isDropHovering", false); }))
        return false;

    const QString studio = QStringLiteral("fp-studio pc");
    addPicture(gallery, QStringLiteral("Screenshot_2024-05-02_09.14.03.png"), QColor(40, 90, 160),
        std::nullopt, std::nullopt);
    addPicture(gallery, QStringLiteral("Build log.png"), QColor(150, 60, 40), QStringLiteral("fp-studio pc"),
        QStringLiteral("Studio PC"));
    addPicture(gallery, QStringLiteral("Mockup.png"), QColor(40, 130, 70),
        QStringLiteral("fp-mira's macbook"), QStringLiteral("Mira's MacBook"));
    addPicture(
        gallery, QStringLiteral("Dashboard.png"), QColor(120, 60, 150), studio, QStringLiteral("Studio PC"));
    addPicture(gallery, QStringLiteral("Terminal.png"), QColor(50, 50, 60), std::nullopt, std::nullopt);
    addPicture(gallery, QStringLiteral("Calendar.png"), QColor(180, 140, 40),
        QStringLiteral("fp-mira's macbook"), QStringLiteral("Mira's MacBook"));
    addPicture(gallery, QStringLiteral("Old draft.png"), QColor(90, 90, 90), std::nullopt, std::nullopt, 12);
    addPicture(gallery, QStringLiteral("Error dialog.png"), QColor(160, 40, 60), studio,
        QStringLiteral("Studio PC"), 3);

    if (!shot(QStringLiteral("chips"), nothing, nothing))
        return false;
    QObject *menu = findNamed(window->contentItem(), QStringLiteral("selectionMenu"));
    if (!shot(
            QStringLiteral("selection"),
            [&] {
                model->startSelection(model->visibleItems().at(0).id);
                model->toggle(2);
                model->toggle(3);
                settle(500);
                QMetaObject::invokeMethod(menu, "open");
            },
            [&] {
                QMetaObject::invokeMethod(menu, "close");
                model->leaveSelection();
                settle(500);
            }))
        return false;
    return shot(
        QStringLiteral("trash"), [&] { model->chooseFilter(-2); }, [&] { model->chooseFilter(-1); });
}

} // namespace

int main(int argc, char *argv[])
{
    return runShots(argc, argv, "orvanta_gallery_shots", shoot);
}
