#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include "FileTree.h"
#include "QmlTestHarness.h"
#include "ShellScreensContext.h"
#include "gallery/store/GalleryNotifier.h"
#include "ui/gallery/GalleryDragData.h"

namespace {

QByteArray rootWindow()
{
    return "import QtQuick\nimport Orvanta\nThemedWindow { width: 1280; height: 800\n AppRoot {} }\n";
}

QMimeData *fileDrag(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace

// Files dragged onto the real home page from another program: the overlay invites the drop only
// for drags the page takes, the pictures among dropped files and folders are copied into the
// gallery off the event loop, and the notice counts what was added. The home page starts the real
// server: the test runs in a network namespace of its own.
class TestGalleryDrop : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;
    std::unique_ptr<QTemporaryDir> m_files;

    QObject *find(const char *name) { return h->find(QString::fromLatin1(name)); }
    GalleryNotifier &gallery() { return m_world->container->gallery(); }
    int currentTab() { return find("homePage")->property("currentTab").toInt(); }
    bool overlayShown() { return find("dropOverlay")->property("visible").toBool(); }
    QString noticeText()
    {
        QObject *notice = find("noticeHost")->property("current").value<QObject *>();
        QObject *message = notice ? h->find(QStringLiteral("noticeMessage"), notice) : nullptr;
        return message ? message->property("text").toString() : QString();
    }
    QString noticeKind()
    {
        QObject *notice = find("noticeHost")->property("current").value<QObject *>();
        return notice ? notice->property("kind").toString() : QString();
    }
    QString path(const QString &relative) const { return m_files->filePath(relative); }
    // A file under the drop folder: a real picture of `side` pixels square when its name says it is
    // one (the gallery tab shows what is imported), else a line of text.
    void write(const QString &relative, int side = 8)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        const QByteArray format = QFileInfo(relative).suffix().toLatin1();
        if (format == "txt") {
            QFile file(path(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("notes\n") > 0);
            return;
        }
        QImage picture(side, side, QImage::Format_RGB888);
        picture.fill(QColor(90, 140, 200));
        QVERIFY(picture.save(path(relative), format.constData()));
    }

    // A drag that enters the window in the middle of the page area.
    void enter(const QMimeData &data)
    {
        QDragEnterEvent enter(QPoint(700, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h->window(), &enter);
        QDragMoveEvent move(QPoint(710, 410), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h->window(), &move);
    }
    void leave()
    {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(h->window(), &leave);
    }
    bool drop(const QMimeData &data)
    {
        enter(data);
        QDropEvent drop(QPointF(710, 410), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h->window(), &drop);
        return drop.isAccepted();
    }

private slots:
    void init()
    {
        m_world
            = std::make_unique<ShellWorld>(QJsonObject { { "version", 2 }, { "welcome_completed", true } });
        m_files = std::make_unique<QTemporaryDir>();
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*m_world));
        QVERIFY(h->load(rootWindow()));
        QTRY_VERIFY_WITH_TIMEOUT(m_world->startup->isStartupDone(), 20000);
    }

    void cleanup()
    {
        h.reset();
        m_world.reset();
        m_files.reset();
    }

    // The overlay shows while files are over the page and goes when they leave; a drag without
    // files, or one of the gallery's own pictures, is refused and shows nothing.
    void overlayOnlyForDragsThePageTakes()
    {
        write(QStringLiteral("a.png"));
        const std::unique_ptr<QMimeData> files(fileDrag({ path(QStringLiteral("a.png")) }));
        QVERIFY(!overlayShown());
        enter(*files);
        QTRY_VERIFY(overlayShown());
        leave();
        QTRY_VERIFY(!overlayShown());

        QMimeData text;
        text.setText(QStringLiteral("just words"));
        enter(text);
        QTest::qWait(50);
        QVERIFY(!overlayShown());
        leave();

        // A gallery picture dragged out and back: the data the gallery's drag carries.
        waitForTask(gallery().importGalleryImages({ path(QStringLiteral("a.png")) }, gallery().galleryDir()));
        const GalleryItem item = gallery().state().first();
        const std::unique_ptr<QMimeData> own(galleryDragMimeData({ gallery().itemPath(item) }, { item.id }));
        QVERIFY(!drop(*own));
        QTest::qWait(200);
        QVERIFY(!overlayShown());
        QCOMPARE(gallery().state().size(), 1);
        QCOMPARE(noticeText(), QString());
    }

    // A dropped folder gives exactly its pictures: hidden files, other kinds, a pipe named like a
    // picture and a link loop are passed over. The copy runs beside the event loop, a timer keeps
    // firing meanwhile, and the notice counts what was added before the gallery tab shows.
    void droppedFolderGivesItsPictures()
    {
        write(QStringLiteral("drop/a.png"));
        write(QStringLiteral("drop/.hidden.png"));
        write(QStringLiteral("drop/notes.txt"));
        write(QStringLiteral("drop/sub/b.JPG"));
        // Uncompressed and large (48 MiB), so that copying it takes a while.
        write(QStringLiteral("drop/sub/large.bmp"), 4096);
        QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("drop/c.png"))).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral(".."), path(QStringLiteral("drop/sub/loop"))));
        QCOMPARE(currentTab(), 0);

        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        const std::unique_ptr<QMimeData> files(fileDrag({ path(QStringLiteral("drop")) }));
        QVERIFY(drop(*files));
        // The drop has been taken and the page answers at once; nothing is in the gallery yet.
        QVERIFY(!overlayShown());
        QVERIFY(gallery().state().isEmpty());
        const int ticksAtDrop = ticks;
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QStringLiteral("3 images added to Gallery"), 20000);
        QVERIFY2(ticks > ticksAtDrop, "the event loop stood still while the files were copied");
        QCOMPARE(noticeKind(), QStringLiteral("info"));
        QCOMPARE(currentTab(), 1);
        QCOMPARE(filesBelow(gallery().galleryDir()), (QStringList { "a.png", "b.JPG", "large.bmp" }));
        QStringList names;
        for (const GalleryItem &item : gallery().state())
            names << item.fileName;
        QCOMPARE(names, (QStringList { "a.png", "b.JPG", "large.bmp" }));
        // The sources stay where they were.
        QVERIFY(QFile::exists(path(QStringLiteral("drop/a.png"))));
    }

    // One picture: the plain notice, even for a hidden file dropped on its own.
    void droppedHiddenPictureIsTaken()
    {
        write(QStringLiteral(".x.png"));
        const std::unique_ptr<QMimeData> files(fileDrag({ path(QStringLiteral(".x.png")) }));
        QVERIFY(drop(*files));
        QTRY_COMPARE(noticeText(), QStringLiteral("Image added to Gallery"));
        QCOMPARE(gallery().state().size(), 1);
        QCOMPARE(currentTab(), 1);
    }

    // Nothing to add: the error notice, and the page stays where it was.
    void dropWithoutPicturesSaysSo()
    {
        write(QStringLiteral("notes.txt"));
        const std::unique_ptr<QMimeData> files(fileDrag({ path(QStringLiteral("notes.txt")) }));
        QVERIFY(drop(*files));
        QTRY_COMPARE(noticeText(), QStringLiteral("Failed to add images to Gallery"));
        QCOMPARE(noticeKind(), QStringLiteral("error"));
        QVERIFY(gallery().state().isEmpty());
        QCOMPARE(currentTab(), 0);
    }
};

QTEST_MAIN(TestGalleryDrop)
#include "tst_gallery_drop.moc"
