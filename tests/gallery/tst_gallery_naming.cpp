#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "gallery/store/FileNaming.h"
#include "gallery/store/FileSystemError.h"

namespace {
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

// Names of new pictures: time-stamped names, numbered variants and the first free name.
class TestGalleryNaming : public QObject
{
    Q_OBJECT

private slots:
    void timestampedNames()
    {
        const QDateTime local(QDate(2024, 3, 5), QTime(7, 8, 9));
        QCOMPARE(timestampedFileName(QStringLiteral("Screenshot"), QStringLiteral("png"), local),
            QStringLiteral("Screenshot_2024-03-05_07.08.09.png"));
        // A UTC time is written in local time.
        QCOMPARE(timestampedFileName(QStringLiteral("IMG"), QStringLiteral("jpg"), local.toUTC()),
            QStringLiteral("IMG_2024-03-05_07.08.09.jpg"));
        QCOMPARE(timestampedFileName(
                     QStringLiteral("IMG"), QString(), QDateTime(QDate(987, 12, 31), QTime(23, 59, 0))),
            QStringLiteral("IMG_987-12-31_23.59.00."));
    }

    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "photo.png" << 2 << "photo-2.png";
        QTest::newRow("numbered, upper-case extension") << "photo-7.PNG" << 2 << "photo-2.png";
        QTest::newRow("only the last dot splits") << "archive.tar.gz" << 3 << "archive.tar-3.gz";
        QTest::newRow("no extension") << "README" << 2 << "README-2";
        QTest::newRow("only an extension") << ".png" << 2 << "-2.png";
        QTest::newRow("only the last number goes") << "a-1-2.png" << 5 << "a-1-5.png";
        QTest::newRow("hyphen without digits stays") << "a-.png" << 2 << "a--2.png";
    }

    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(numberedFileName(name, n), expected);
    }

    void uniquePathTakesTheFirstFreeCandidate()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("new/sub"));
        // A folder that does not exist is made and the name itself is free.
        QCOMPARE(uniqueFilePath(folder, QStringLiteral("photo.png")), folder + QStringLiteral("/photo.png"));
        QVERIFY(QDir(folder).exists());
        touch(folder + QStringLiteral("/photo.png"));
        QCOMPARE(
            uniqueFilePath(folder, QStringLiteral("photo.png")), folder + QStringLiteral("/photo-2.png"));
        touch(folder + QStringLiteral("/photo-2.png"));
        QCOMPARE(
            uniqueFilePath(folder, QStringLiteral("photo.png")), folder + QStringLiteral("/photo-3.png"));
    }

    void uniquePathFailsWhenEveryCandidateIsTaken()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("x")));
        for (int n = 2; n <= kMaxNameCandidates; ++n)
            touch(dir.filePath(numberedFileName(QStringLiteral("x"), n)));
        try {
            uniqueFilePath(dir.path(), QStringLiteral("x"));
            QFAIL("a name was found");
        } catch (const FileSystemError &error) {
            QCOMPARE(error.message(),
                QStringLiteral("Could not find an available file name after 10000 attempts"));
            QCOMPARE(error.path(), dir.filePath(QStringLiteral("x")));
        }
    }

    void extensions()
    {
        QCOMPARE(fileExtension(QStringLiteral("/a.b/PHOTO.JPG")), QStringLiteral("jpg"));
        QCOMPARE(fileExtension(QStringLiteral("noext")), QString());
    }
};

QTEST_GUILESS_MAIN(TestGalleryNaming)
#include "tst_gallery_naming.moc"
