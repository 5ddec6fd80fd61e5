#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include "ViewerFixture.h"
#include "ui/viewer/GalleryImageProvider.h"
#include "ui/viewer/ImageFileInfo.h"
#include "ui/viewer/ViewerFileActions.h"

// How the viewer gets its pictures: by item and version, decoded at the size shown, and a file
// that holds no picture as the broken-image icon.
class ViewerImagesTest : public QObject
{
    Q_OBJECT

private:
    ViewerFixture f;

    static void writePicture(const QString &path, QColor color, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QVERIFY(image.save(path));
    }

private Q_SLOTS:
    void cleanup() { f.stop(); }

    void providerDecodesAtTheRequestedSize()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("a.png"), Qt::red, { 800, 600 });
        GalleryImageProvider provider(dir.path());
        QSize full;
        const QImage scaled = provider.requestImage(QStringLiteral("id/0/a.png"), &full, QSize(200, 200));
        QCOMPARE(full, QSize(800, 600));
        QCOMPARE(scaled.size(), QSize(200, 150));
        // Never larger than the file.
        QCOMPARE(provider.requestImage(QStringLiteral("id/0/a.png"), &full, QSize(4000, 4000)).size(),
            QSize(800, 600));
        QCOMPARE(provider.requestImage(QStringLiteral("id/0/a.png"), &full, QSize()).size(), QSize(800, 600));
    }

    void aNewVersionIsANewAddress()
    {
        QTemporaryDir dir;
        GalleryItem item
            = GalleryItem::create(QStringLiteral("shot #1.png"), QDateTime::currentDateTimeUtc());
        writePicture(dir.filePath(item.fileName), Qt::red, { 40, 30 });
        GalleryImageProvider provider(dir.path());
        const QUrl before = GalleryImageProvider::imageUrl(item);
        auto load = [&](const QUrl &url) {
            return provider.requestImage(
                url.toString().mid(QStringLiteral("image://gallery/").size()), nullptr, {});
        };
        QCOMPARE(load(before).pixelColor(0, 0), QColor(Qt::red));

        // The editor rewrites the file and raises the version.
        writePicture(dir.filePath(item.fileName), Qt::blue, { 40, 30 });
        item.version += 1;
        const QUrl after = GalleryImageProvider::imageUrl(item);
        QVERIFY(after != before);
        QCOMPARE(load(after).pixelColor(0, 0), QColor(Qt::blue));
    }

    void addressesOutsideTheGalleryAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "x/0/..";
        QTest::newRow("encoded path") << "x/0/..%2Fsecret.png";
        QTest::newRow("extra part") << "x/0/sub/a.png";
        QTest::newRow("empty") << "x/0/";
    }

    void addressesOutsideTheGalleryAreRefused()
    {
        QFETCH(QString, id);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("gallery");
        writePicture(dir.filePath("secret.png"), Qt::red, { 4, 4 });
        GalleryImageProvider provider(dir.filePath("gallery"));
        QVERIFY(GalleryImageProvider::fileNameOf(id).isEmpty());
        QVERIFY(provider.requestImage(id, nullptr, {}).isNull());
    }

    void theViewerDecodesAtTheSizeShown()
    {
        f.start();
        f.addPicture(QStringLiteral("large.png"), Qt::darkGreen, { 4000, 2500 });
        QVERIFY(f.open(0));
        auto *image = f.h->find<QQuickItem>(QStringLiteral("pictureImage"));
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        // A 1280x800 window leaves a frame of 1184x656: the picture is decoded to fit it.
        QCOMPARE(image->property("sourceSize").toSize(), QSize(1184, 656));
        QCOMPARE(image->implicitWidth(), 1049.0);
        QCOMPARE(image->implicitHeight(), 656.0);
        QVERIFY(!f.find("brokenImageIcon")->property("visible").toBool());
    }

    void aFileWithoutAPictureShowsTheBrokenIcon()
    {
        f.start();
        f.addPictures(2);
        QFile broken(f.gallery().itemPath(f.items.at(0)));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        QObject *viewer = f.open(0);
        QVERIFY(viewer);
        QObject *pages = f.find("viewerPages");
        QObject *page = nullptr;
        QTRY_VERIFY((page = f.find("viewerPage", pages)));
        QObject *icon = f.find("brokenImageIcon", page);
        QVERIFY(icon->property("visible").toBool());
        QCOMPARE(icon->property("size").toInt(), 256);
        QCOMPARE(icon->property("name").toString(), QStringLiteral("broken_image"));

        // It can still be moved to the Trash.
        QVERIFY(f.h->click(f.find("moveToTrashButton")));
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Moved to Trash"));
        QVERIFY(f.stored(f.items.at(0).id)->whenDeleted.has_value());
    }

    void saveAsReplacesTheTargetWhole()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("a.png"), Qt::red, { 8, 8 });
        QFile earlier(dir.filePath("copy.png"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(100000, 'x'));
        earlier.close();
        ViewerFileActions files { QmlBridgeContext {} };
        QCOMPARE(
            files.saveCopy(dir.filePath("a.png"), QUrl::fromLocalFile(dir.filePath("copy.png"))), QString());
        QFile a(dir.filePath("a.png"));
        QFile copy(dir.filePath("copy.png"));
        QVERIFY(a.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), a.readAll());
        // A folder that does not exist is an error with its text, and no file.
        const QUrl nowhere = QUrl::fromLocalFile(dir.filePath("missing/copy.png"));
        QVERIFY(!files.saveCopy(dir.filePath("a.png"), nowhere).isEmpty());
        QVERIFY(!QFile::exists(nowhere.toLocalFile()));
        QVERIFY(
            !files.saveCopy(dir.filePath("gone.png"), QUrl::fromLocalFile(dir.filePath("b.png"))).isEmpty());
    }

    void fileSizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        QTest::newRow("1536") << qint64(1536) << "2 KB";
        QTest::newRow("1048575") << qint64(1048575) << "1024 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1073741823") << qint64(1073741823) << "1024.0 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.0 GB";
    }

    void fileSizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }
};

QTEST_MAIN(ViewerImagesTest)
#include "tst_viewer_images.moc"
