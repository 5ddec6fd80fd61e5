#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include "FileSizeLimit.h"
#include "FileTree.h"
#include "TaskWait.h"
#include "gallery/store/FileSystemError.h"
#include "protocol/transfer/FileSaver.h"
#include "protocol/transfer/UploadCanceled.h"
#include "protocol/transfer/UploadError.h"

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A byte stream of the given pieces, optionally failing after them.
ByteSource piecesOf(QList<QByteArray> pieces, bool failAtEnd = false)
{
    auto remaining = std::make_shared<QList<QByteArray>>(std::move(pieces));
    return [remaining, failAtEnd]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!remaining->isEmpty())
            co_return remaining->takeFirst();
        if (failAtEnd)
            throw std::runtime_error("connection lost");
        co_return std::nullopt;
    };
}

} // namespace

// Saving what a peer sends: names that stay inside the gallery folder, the temporary file and
// the move into place.
class TestTransferSaving : public QObject
{
    Q_OBJECT

private slots:
    // Where a sender's name lands, given the files already in the folder and the names already
    // given to other files of the same session.
    void destinationNames_data()
    {
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("traversal") << "../../x.png" << none << none << "x.png";
        QTest::newRow("traversal with backslashes") << "..\\..\\x.png" << none << none << "x.png";
        QTest::newRow("traversal inside a path") << "a/../../b.png" << none << none << "a/b.png";
        QTest::newRow("absolute path") << "/etc/passwd" << none << none << "etc/passwd";
        QTest::newRow("sub-folders are made") << "a/b/c.png" << none << none << "a/b/c.png";
        QTest::newRow("reserved name with extension") << "CON.txt" << none << none << "_CON.txt";
        QTest::newRow("reserved name in lower case") << "lpt9" << none << none << "_lpt9";
        QTest::newRow("not reserved") << "COM10.txt" << none << none << "COM10.txt";
        QTest::newRow("reserved folder") << "aux/x.png" << none << none << "_aux/x.png";
        QTest::newRow("trailing dots and blanks") << "name. . " << none << none << "name";
        QTest::newRow("three dots") << "..." << none << none << "_";
        QTest::newRow("empty name") << "" << none << none << "file";
        QTest::newRow("only separators") << "/\\/" << none << none << "file";
        QTest::newRow("forbidden characters") << "a<b>c:d.png" << none << none << "a_b_c_d.png";
        QTest::newRow("more forbidden characters") << "\"|?*.png" << none << none << "____.png";
        QTest::newRow("control characters") << QStringLiteral("x\x01y\ty.png") << none << none << "x_y_y.png";
        QTest::newRow("taken once") << "photo.png" << QStringList { "photo.png" } << none << "photo-2.png";
        QTest::newRow("taken twice") << "photo.png" << QStringList { "photo.png", "photo-2.png" } << none
                                     << "photo-3.png";
        QTest::newRow("held by the session")
            << "shot.png" << none << QStringList { "shot.png" } << "shot-2.png";
        QTest::newRow("held and taken")
            << "shot.png" << QStringList { "shot-2.png" } << QStringList { "shot.png" } << "shot-3.png";
        QTest::newRow("taken in a sub-folder")
            << "a/p.png" << QStringList { "a/p.png" } << none << "a/p-2.png";
        // Longer than a file system takes: cut at a character, the extension and a variant's
        // number kept.
        const QString e = QStringLiteral("\u00e9");
        QTest::newRow("name too long")
            << e.repeated(300) + ".png" << none << none << e.repeated(122) + ".png";
        QTest::newRow("name too long, taken")
            << e.repeated(300) + ".png" << QStringList { e.repeated(122) + ".png" } << none
            << e.repeated(122) + "-2.png";
        QTest::newRow("name too long, without extension")
            << QString(300, QLatin1Char('a')) << none << none << QString(249, QLatin1Char('a'));
        QTest::newRow("folder too long") << QString(300, QLatin1Char('f')) + "/x.png" << none << none
                                         << QString(255, QLatin1Char('f')) + "/x.png";
    }

    void destinationNames()
    {
        QFETCH(QString, desired);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, held);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString gallery = root.filePath(QStringLiteral("Gallery"));
        for (const QString &name : existing)
            touch(gallery + QLatin1Char('/') + name);
        QSet<QString> heldPaths;
        for (const QString &name : held)
            heldPaths.insert(gallery + QLatin1Char('/') + name);

        const QString chosen = chooseUploadDestination(desired, gallery, heldPaths);
        QCOMPARE(chosen, gallery + QLatin1Char('/') + expected);
        QCOMPARE(galleryRelativeName(chosen, gallery), expected);
        QVERIFY(QFileInfo(chosen).dir().exists());
        // Nothing is created outside the gallery folder.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { QStringLiteral("Gallery") });
    }

    void temporaryFilesAreHiddenBesideTheDestination()
    {
        const QString temp = tempUploadPath(QStringLiteral("/g/a/shot.png"), QStringLiteral("s1"));
        QVERIFY2(QRegularExpression(QStringLiteral("^/g/a/\\.shot\\.png\\.s1\\.[0-9a-f]{32}\\.uploading$"))
                     .match(temp)
                     .hasMatch(),
            qPrintable(temp));
        QVERIFY(temp != tempUploadPath(QStringLiteral("/g/a/shot.png"), QStringLiteral("s1")));
        QCOMPARE(galleryRelativeName(QStringLiteral("/elsewhere/x.png"), QStringLiteral("/g")),
            QStringLiteral("/elsewhere/x.png"));
    }

    // A name at the file system's limit still gets a temporary file of its own, and the upload
    // lands under the name chosen for it.
    void longNamesAreSavedWhole()
    {
        QTemporaryDir root;
        const QString destination = chooseUploadDestination(
            QStringLiteral("\U0001F600").repeated(100) + QStringLiteral(".png"), root.path(), {});
        const QString temp = tempUploadPath(destination, QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(QFileInfo(temp).fileName().toUtf8().size() <= 255);
        QVERIFY(QFileInfo(temp).fileName().startsWith(QStringLiteral(".\U0001F600")));
        QCOMPARE(waitForTask(saveStreamToFile(
                     temp, [] { return false; }, [](qint64) {}, piecesOf({ QByteArray("picture") }))),
            7);
        moveIntoPlace(destination, temp);
        QCOMPARE(filesBelow(root.path()), QStringList { QFileInfo(destination).fileName() });
        QFile file(destination);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("picture"));
    }

    void streamsAreWrittenWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out"));
        QList<qint64> reports;
        QList<QByteArray> pieces;
        QByteArray expected;
        for (int i = 0; i < 40; ++i) {
            pieces.append(QByteArray(64 * 1024, char('a' + i % 26)));
            expected += pieces.last();
        }
        pieces.append(QByteArray(3 * 1024 * 1024, 'Z'));
        expected += pieces.last();
        const qint64 written = waitForTask(saveStreamToFile(
            path, [] { return false; }, [&](qint64 count) { reports.append(count); }, piecesOf(pieces)));
        QCOMPARE(written, expected.size());
        QCOMPARE(reports.last(), expected.size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void anEmptyStreamWritesAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty"));
        QList<qint64> reports;
        QCOMPARE(waitForTask(saveStreamToFile(
                     path, [] { return false; }, [&](qint64 count) { reports.append(count); }, piecesOf({}))),
            0);
        QCOMPARE(reports, QList<qint64> { 0 });
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A stream that breaks, and a session that stops sending, leave no file behind.
    void failuresDeleteTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".x.uploading"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            waitForTask(saveStreamToFile(
                path, [] { return false; }, [](qint64) {}, piecesOf({ QByteArray(2 << 20, 'x') }, true))));
        QVERIFY(!QFile::exists(path));

        int checks = 0;
        QVERIFY_THROWS_EXCEPTION(UploadCanceled,
            waitForTask(saveStreamToFile(
                path, [&] { return ++checks > 2; }, [](qint64) {},
                piecesOf({ QByteArray(2 << 20, 'x'), QByteArray(2 << 20, 'y') }))));
        QVERIFY(!QFile::exists(path));
    }

    // A disk that fills up takes part of a block without an error: the upload fails with the
    // system's reason, never the local path (the sender is told the text), and leaves no file.
    void aFullDiskFailsWithItsReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".x.uploading"));
        std::optional<UploadError> failure;
        {
            const FileSizeLimit limit(1536 * 1024);
            QVERIFY(limit.isSet());
            try {
                waitForTask(saveStreamToFile(
                    path, [] { return false; }, [](qint64) {},
                    piecesOf({ QByteArray(1 << 20, 'a'), QByteArray(1 << 20, 'b') })));
            } catch (const UploadError &error) {
                failure = error;
            }
        }
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("WRITE_FAILED"));
        QCOMPARE(failure->message(), "Could not write the file: " + qt_error_string(EFBIG));
        QVERIFY(!QFile::exists(path));
    }

    void theMoveNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString temp = dir.filePath(QStringLiteral(".a.png.s.r.uploading"));
        const QString destination = dir.filePath(QStringLiteral("a.png"));
        touch(temp);
        {
            QFile existing(destination);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("theirs");
        }
        try {
            moveIntoPlace(destination, temp);
            QFAIL("the destination was replaced");
        } catch (const UploadError &error) {
            QCOMPARE(error.code(), QStringLiteral("WRITE_FAILED"));
            QCOMPARE(error.message(), QStringLiteral("Destination already exists: ") + destination);
        }
        QFile kept(destination);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("theirs"));

        QVERIFY(QFile::remove(destination));
        moveIntoPlace(destination, temp);
        QCOMPARE(filesBelow(dir.path()), QStringList { QStringLiteral("a.png") });
    }
};

QTEST_GUILESS_MAIN(TestTransferSaving)
#include "tst_transfer_saving.moc"
