#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "TestInstance.h"
#include "app/AppDataReset.h"
#include "app/ProgramRestart.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

namespace {

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Whether anything, a dangling link too, is at `path`.
bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

FavoriteDevice pairedPeer()
{
    FavoriteDevice device;
    device.id = QStringLiteral("1f0c2a9d8e7b4c3a9f0e1d2c3b4a5968");
    device.fingerprint = QStringLiteral("aa11bb22cc33dd44ee55ff66aa77bb88cc99dd00");
    device.ip = QStringLiteral("127.0.0.2");
    device.port = 49283;
    device.alias = QStringLiteral("Peer");
    device.deviceType = DeviceType::linux;
    device.pairId = QStringLiteral("9a8b7c6d5e4f30211203f4e5d6c7b8a9");
    return device;
}

} // namespace

// The reset of the program's data over a real instance: its server, its preference file, its
// gallery folder and a folder outside the program's that the gallery links to.
class TestDebugReset : public QObject
{
    Q_OBJECT

private slots:
    void resetEndsTheRunAndTheNextStartIsAFirstStart_data()
    {
        QTest::addColumn<bool>("galleryIsALink");
        QTest::newRow("a link inside the gallery") << false;
        QTest::newRow("the gallery is a link") << true;
    }

    // The server stops, the file is emptied, the gallery goes without what lies outside it, and
    // the program is started again. The lists this run still holds never reach the file again, so
    // the next start is a first start: a new identity, no pairings, no pictures.
    void resetEndsTheRunAndTheNextStartIsAFirstStart()
    {
        QFETCH(bool, galleryIsALink);
        TestInstance instance;
        AppContainer &container = instance.container();
        PreferencesStore &preferences = instance.preferences();
        const QString gallery = preferences.galleryDir();
        const QString preferencesFile
            = instance.applicationSupportFolder() + QStringLiteral("/preferences.json");
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath(QStringLiteral("keep.png"))));
        if (galleryIsALink) {
            // The start made an empty gallery folder; the link takes its place.
            QVERIFY(QDir(gallery).removeRecursively());
            QVERIFY(QFile::link(outside.path(), gallery));
        } else {
            QVERIFY(QDir().mkpath(gallery + QStringLiteral("/nested")));
            QVERIFY(writeFile(gallery + QStringLiteral("/nested/old.png")));
            QVERIFY(QFile::link(outside.path(), gallery + QStringLiteral("/outside")));
            QVERIFY(QFile::link(
                outside.filePath(QStringLiteral("keep.png")), gallery + QStringLiteral("/keep.png")));
        }
        QVERIFY(writeFile(gallery + QStringLiteral("/a.png")));
        waitForTask(container.gallery().addOrReplaceGalleryItem(
            GalleryItem::create(QStringLiteral("a.png"), QDateTime::currentDateTimeUtc())));
        waitForTask(container.pairedDevices().addOrReplacePairedDevice(pairedPeer()));
        // Through a linked gallery, a.png lies outside too.
        const QStringList outsideBefore = QDir(outside.path()).entryList(QDir::Files);
        QVERIFY(instance.startServer());
        const qint64 port = instance.port();
        const QString oldFingerprint = instance.fingerprint();

        int restarts = 0;
        AppDataReset reset(preferences, container.server(), [&restarts] { ++restarts; });
        waitForTask(reset.reset());

        QCOMPARE(restarts, 1);
        QVERIFY(!container.server().state());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        QVERIFY(!socket.waitForConnected(2000));
        QCOMPARE(readJson(preferencesFile), QJsonObject());
        QVERIFY(!somethingAt(gallery));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), outsideBefore);
        QVERIFY(outsideBefore.contains(QStringLiteral("keep.png")));

        // What this run still holds in memory goes on changing, but reaches the file no more.
        try {
            waitForTask(container.pairedDevices().updatePairedEndpoint(
                pairedPeer().fingerprint, QStringLiteral("Peer"), QStringLiteral("127.0.0.3"), 49284));
        } catch (const PreferencesError &) { }
        try {
            waitForTask(container.gallery().addOrReplaceGalleryItem(
                GalleryItem::create(QStringLiteral("b.png"), QDateTime::currentDateTimeUtc())));
        } catch (const PreferencesError &) { }
        QVERIFY_THROWS_EXCEPTION(
            PreferencesError, preferences.setWindowValue(PreferencesStore::kWindowWidth, 820));
        QCOMPARE(readJson(preferencesFile), QJsonObject());

        const std::shared_ptr<PreferencesStore> next = waitForTask(openAppPreferences());
        QCOMPARE(next->welcomeCompleted(), false);
        QVERIFY(next->pairedDevices().value_or(QStringList()).isEmpty());
        QVERIFY(next->galleryItems().value_or(QStringList()).isEmpty());
        QVERIFY(next->fingerprint() && *next->fingerprint() != oldFingerprint);
    }

    // A preference file that cannot be emptied ends the reset: its pictures stay with their list,
    // and the program is not started again.
    void failedResetKeepsThePictures()
    {
        TestInstance instance;
        PreferencesStore &preferences = instance.preferences();
        const QString gallery = preferences.galleryDir();
        QVERIFY(QDir().mkpath(gallery));
        QVERIFY(writeFile(gallery + QStringLiteral("/a.png")));
        // A folder where the file should be: it cannot be written (also by root).
        const QString preferencesFile
            = instance.applicationSupportFolder() + QStringLiteral("/preferences.json");
        QVERIFY(QFile::remove(preferencesFile));
        QVERIFY(QDir().mkdir(preferencesFile));

        int restarts = 0;
        AppDataReset reset(preferences, instance.container().server(), [&restarts] { ++restarts; });
        QVERIFY_THROWS_EXCEPTION(PreferencesError, waitForTask(reset.reset()));
        QVERIFY(QDir().rmdir(preferencesFile));
        QCOMPARE(restarts, 0);
        QVERIFY(QFileInfo::exists(gallery + QStringLiteral("/a.png")));
        QVERIFY(preferences.fingerprint());
        // Not sealed: the user may try again.
        preferences.setWindowValue(PreferencesStore::kWindowWidth, 820);
    }

    // The next run gets this run's arguments, less a hidden start: the reset was asked for in the
    // window, and the new run opens on the welcome.
    void restartKeepsTheArgumentsButTheHiddenStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("/startup -v") << QStringList { "/startup", "-v" } << QStringList { "-v" };
        QTest::newRow("--verbose -startup")
            << QStringList { "--verbose", "-startup" } << QStringList { "--verbose" };
        QTest::newRow("other words") << QStringList { "startup", "x" } << QStringList { "startup", "x" };
    }

    void restartKeepsTheArgumentsButTheHiddenStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QCOMPARE(restartArguments(arguments), kept);
    }
};

QTEST_GUILESS_MAIN(TestDebugReset)
#include "tst_debug_reset.moc"
