#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "core/platform/native/ClipboardImage.h"
#include "core/platform/native/NativeHostError.h"

namespace {

QString copyError(const QString &path)
{
    try {
        copyImageToClipboard(path);
        return {};
    } catch (const NativeHostError &error) {
        return error.message();
    }
}

} // namespace

// The clipboard under Xvfb, read back by a second process the way another program pastes.
class TestNativeClipboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs the reader while this process keeps its event loop going, so it can hand the data over.
    static QString readFromAnotherProcess()
    {
        QProcess reader;
        reader.start(QStringLiteral(ORVANTA_CLIPBOARD_READER), {});
        if (!reader.waitForStarted())
            return QStringLiteral("reader did not start");
        QElapsedTimer timer;
        timer.start();
        while (reader.state() != QProcess::NotRunning && timer.elapsed() < 20000)
            QTest::qWait(20);
        return QString::fromUtf8(reader.readAllStandardOutput())
            + QString::fromUtf8(reader.readAllStandardError());
    }

    QString writePicture(const QString &name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_dir.isValid());
    }

    void anotherProgramPastesTheImageAndItsFile_data()
    {
        QTest::addColumn<bool>("relativePath");
        QTest::newRow("absolute path") << false;
        QTest::newRow("relative path") << true;
    }

    void anotherProgramPastesTheImageAndItsFile()
    {
        QFETCH(bool, relativePath);
        const QString path = writePicture(
            QStringLiteral("picture with space.png"), QSize(123, 45), QColor(0x12, 0x34, 0x56));
        QVERIFY(!path.isEmpty());
        const QString previous = QDir::currentPath();
        if (relativePath)
            QDir::setCurrent(m_dir.path());
        const QString error = copyError(relativePath ? QFileInfo(path).fileName() : path);
        QDir::setCurrent(previous);
        QCOMPARE(error, QString());

        const QString pasted = readFromAnotherProcess();
        QVERIFY2(pasted.contains(QStringLiteral("image: 123x45 #123456\n")), qPrintable(pasted));
        QVERIFY2(pasted.contains(QStringLiteral("urls: %1\n").arg(QUrl::fromLocalFile(path).toString())),
            qPrintable(pasted));
        QVERIFY2(pasted.contains(QStringLiteral("text/uri-list")), qPrintable(pasted));
    }

    void aFileThatIsNoPictureLeavesTheClipboardAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::newRow("missing file") << "missing.png" << QByteArray();
        QTest::newRow("text file") << "notes.png" << QByteArray("not a picture");
    }

    void aFileThatIsNoPictureLeavesTheClipboardAlone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString before = writePicture(QStringLiteral("before.png"), QSize(7, 7), Qt::red);
        QCOMPARE(copyError(before), QString());

        const QString path = m_dir.filePath(name);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(copyError(path), QStringLiteral("Could not read the picture %1").arg(path));

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->urls(), QList<QUrl> { QUrl::fromLocalFile(before) });
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(7, 7));
    }
};

QTEST_MAIN(TestNativeClipboard)
#include "tst_native_clipboard.moc"
