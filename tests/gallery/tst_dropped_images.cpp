#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "gallery/import/DroppedImages.h"

namespace {

// What a user might drop, under one temporary folder:
//   drop/        a.png  .hidden.png  notes.txt  c.png (a pipe)  Z.jpeg
//   drop/sub/    b.JPG
//   drop/.config/d.png                  (a hidden folder is still walked)
//   drop/loop -> ..                     (a link loop)
//   drop/elsewhere -> ../outside        (a linked folder)
//   drop/picture-link.png -> ../outside/e.png
//   outside/     e.png
//   data/        own.png                (the program's own data)
//   data/Gallery/kept.png
class DropFixture
{
public:
    DropFixture()
    {
        for (const char *file : { "drop/a.png", "drop/.hidden.png", "drop/notes.txt", "drop/Z.jpeg",
                 "drop/sub/b.JPG", "drop/.config/d.png", "outside/e.png", "data/own.png",
                 "data/Gallery/kept.png", "lone/.x.png", "lone/readme.md" })
            write(QString::fromLatin1(file));
        mkfifo(QFile::encodeName(path(QStringLiteral("drop/c.png"))).constData(), 0600);
        QFile::link(QStringLiteral(".."), path(QStringLiteral("drop/loop")));
        QFile::link(QStringLiteral("../outside"), path(QStringLiteral("drop/elsewhere")));
        QFile::link(QStringLiteral("../outside/e.png"), path(QStringLiteral("drop/picture-link.png")));
        QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("outside-link")));
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    QStringList relative(const QStringList &paths) const
    {
        QStringList names;
        for (const QString &each : paths)
            names << QDir(m_dir.path()).relativeFilePath(each);
        return names;
    }

private:
    void write(const QString &relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(relative));
        file.write("picture");
    }

    QTemporaryDir m_dir;
};

} // namespace

// Which dropped files and folders give pictures for the gallery.
class TestDroppedImages : public QObject
{
    Q_OBJECT

private slots:
    void collects_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("expected");

        // Each folder's files in name order before its folders; hidden files, other kinds, the
        // pipe, the loop and the linked folder are passed over; a link to a picture is a picture.
        QTest::newRow("a folder") << QStringList { "drop" }
                                  << QStringList { "drop/Z.jpeg", "drop/a.png", "drop/picture-link.png",
                                         "drop/.config/d.png", "drop/sub/b.JPG" };
        QTest::newRow("a single hidden picture")
            << QStringList { "lone/.x.png" } << QStringList { "lone/.x.png" };
        QTest::newRow("files in the order dropped") << QStringList { "drop/sub/b.JPG", "lone/readme.md",
            "drop/a.png" } << QStringList { "drop/sub/b.JPG", "drop/a.png" };
        QTest::newRow("a pipe named as a picture") << QStringList { "drop/c.png" } << QStringList {};
        QTest::newRow("a linked folder") << QStringList { "outside-link" } << QStringList {};
        QTest::newRow("a missing file") << QStringList { "drop/gone.png" } << QStringList {};
        QTest::newRow("the program's own data") << QStringList { "data", "data/own.png" } << QStringList {};
        // The data folder inside a dropped folder is left out, its neighbours are not.
        QTest::newRow("a folder around the data")
            << QStringList { "." }
            << QStringList { "drop/Z.jpeg", "drop/a.png", "drop/picture-link.png", "drop/.config/d.png",
                   "drop/sub/b.JPG", "outside/e.png" };
    }

    void collects()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, expected);
        DropFixture fixture;
        QStringList paths;
        for (const QString &each : dropped)
            paths << fixture.path(each);
        QCOMPARE(fixture.relative(collectDroppedImages(paths, fixture.dataFolder())), expected);
    }
};

QTEST_GUILESS_MAIN(TestDroppedImages)
#include "tst_dropped_images.moc"
