// The gallery tab with N pictures (bench_gallery N): how long the window takes to its first frame
// (the gallery page is built with it), how long switching to the gallery tab takes to its first
// frame and until the tiles in view are decoded, how smoothly the grid scrolls from top to bottom
// and back, and how much memory the process holds before the switch, after it and after scrolling.
// The pictures are 1600x1000 screenshots, 24 different ones hard-linked under N names, listed in
// the preferences as a gallery of N items. Run by bench/gallery for N = 0 (the anchor), 1,000 and
// 10,000, each in a process of its own.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QtQml/qqmlextensionplugin.h>

#include "ScreenshotSupport.h"
#include "ShellScreensContext.h"
#include "core/records/JsonText.h"
#include "gallery/store/GalleryNotifier.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

constexpr int kDistinctPictures = 24;

// The resident memory of this process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

QImage screenshot(int index)
{
    QRandomGenerator random(quint32(index + 1));
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1000);
    gradient.setColorAt(0, QColor::fromHsv(index * 15 % 360, 160, 120));
    gradient.setColorAt(1, QColor::fromHsv((index * 15 + 90) % 360, 90, 230));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 30; ++i)
        painter.fillRect(QRect(random.bounded(1500), random.bounded(900), 60 + random.bounded(600),
                             40 + random.bounded(400)),
            QColor::fromRgb(random.generate() | 0xff000000u));
    painter.setPen(Qt::white);
    for (int y = 20; y < 1000; y += 18)
        painter.drawText(10, y, QStringLiteral("line %1 of picture %2 ").arg(y).arg(index).repeated(10));
    return image;
}

// The gallery as a start would find it: the preference entry of `count` items, newest first.
QJsonArray galleryItems(int count)
{
    QJsonArray texts;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i)
        texts.append(toJsonText(GalleryItem::create(
            QStringLiteral("picture-%1.png").arg(i, 5, 10, QLatin1Char('0')), start.addSecs(-i))));
    return texts;
}

void writePictures(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList sources;
    for (int i = 0; i < std::min(count, kDistinctPictures); ++i) {
        sources << QDir(folder).filePath(QStringLiteral(".source-%1.png").arg(i));
        screenshot(i).save(sources.last());
    }
    for (int i = 0; i < count; ++i)
        std::filesystem::create_hard_link(QFile::encodeName(sources.at(i % sources.size())).toStdString(),
            QFile::encodeName(
                QDir(folder).filePath(QStringLiteral("picture-%1.png").arg(i, 5, 10, QLatin1Char('0'))))
                .toStdString());
}

// Milliseconds until the window has swapped its next frame.
qint64 untilNextFrame(QQuickWindow &window, const QElapsedTimer &clock)
{
    bool swapped = false;
    const QMetaObject::Connection connection
        = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    window.update();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return clock.elapsed();
}

bool tilesDecoded(QQuickItem *root)
{
    QList<QQuickItem *> pending { root };
    int tiles = 0;
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == u"tilePicture" && item->isVisible()) {
            ++tiles;
            if (item->property("status").toInt() != 1)
                return false;
        }
        pending << item->childItems();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000;

    ShellWorld world({ { "version", 2 }, { "welcome_completed", true }, { "autostart", false }, { "port", 0 },
        { "gallery_items", galleryItems(count) } });
    writePictures(world.container->gallery().galleryDir(), count);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlBridge::attach(engine, screensContext(world));

    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<QQuickWindow> window = showAppRoot(engine, 1280, 800, QPoint(1279, 799));
    if (!window)
        return 1;
    const qint64 windowFrame = untilNextFrame(*window, clock);
    waitForStartup(engine);
    settle(500);
    const double rssBefore = residentMiB();

    QObject *home = findNamed(window->contentItem(), QStringLiteral("homePage"));
    auto *grid = qobject_cast<QQuickItem *>(findNamed(window->contentItem(), QStringLiteral("galleryGrid")));
    clock.restart();
    QMetaObject::invokeMethod(home, "switchHomeTab", Q_ARG(QVariant, 1));
    const qint64 pageFrame = untilNextFrame(*window, clock);
    while (!tilesDecoded(grid) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 tilesShown = clock.elapsed();
    settle(300);
    const double rssShown = residentMiB();

    // Down to the end and back in 6 s, a step each frame, the way a fast wheel or fling moves it.
    QList<qint64> intervals;
    const qreal end = std::max<qreal>(0, grid->property("contentHeight").toReal() - grid->height());
    QElapsedTimer scroll;
    qint64 last = 0;
    const QMetaObject::Connection connection
        = QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] {
              const qint64 now = scroll.elapsed();
              intervals << now - last;
              last = now;
          });
    scroll.start();
    while (scroll.elapsed() < 6000) {
        const qreal phase = scroll.elapsed() / 3000.0;
        grid->setProperty("contentY", (phase <= 1 ? phase : 2 - phase) * end);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    QObject::disconnect(connection);
    const qint64 scrolled = scroll.elapsed();
    settle(500);
    const double rssScrolled = residentMiB();
    std::sort(intervals.begin(), intervals.end());
    const double fps = intervals.isEmpty() ? 0 : 1000.0 * intervals.size() / scrolled;
    const qint64 p95 = intervals.isEmpty() ? 0 : intervals.at(int(intervals.size() * 0.95));

    std::printf(
        "%6d pictures | window first frame %5lld ms | gallery tab first frame %4lld ms, tiles in view "
        "%5lld ms | scroll %5.1f fps, 95th percentile frame %3lld ms | RSS %6.1f MiB before, %6.1f "
        "shown, %6.1f after scrolling\n",
        count, windowFrame, pageFrame, tilesShown, fps, p95, rssBefore, rssShown, rssScrolled);
    return 0;
}
