#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "TaskWait.h"
#include "core/records/JsonText.h"
#include "core/settings/PreferenceFile.h"
#include "core/settings/PreferencesError.h"
#include "core/settings/PreferencesStore.h"
#include "gallery/store/GalleryFiles.h"
#include "gallery/store/GalleryNotifier.h"
#include "gallery/store/GalleryTrash.h"

namespace {

// A preference store and a gallery folder in a temporary folder of their own.
class GalleryFixture
{
public:
    GalleryFixture() { reopen(); }

    QString galleryDir() const { return m_dir.filePath(QStringLiteral("Gallery")); }
    QString prefsPath() const { return m_dir.filePath(QStringLiteral("preferences.json")); }
    QString sourcePath(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    PreferencesStore &store() { return *m_store; }
    GalleryNotifier &gallery() { return *m_gallery; }

    // A new store and holder over the same files, as at the next start.
    void reopen()
    {
        m_gallery.reset();
        m_store = std::make_shared<PreferencesStore>(
            std::make_unique<PreferenceFile>(prefsPath()), galleryDir(), std::nullopt);
        m_gallery = std::make_unique<GalleryNotifier>(m_store);
    }

    QString makeSource(const QString &name, const QByteArray &content = "picture")
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("src")));
        QFile file(sourcePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a source file");
        file.write(content);
        return file.fileName();
    }

    // From now on the preference file cannot be replaced: a folder stands in its place.
    void breakPreferenceWrites()
    {
        QFile::remove(prefsPath());
        QDir().mkpath(prefsPath());
    }

    QStringList storedIds() const
    {
        QStringList ids;
        for (const GalleryItem &item : readGalleryItems(*m_store))
            ids.append(item.id);
        return ids;
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesStore> m_store;
    std::unique_ptr<GalleryNotifier> m_gallery;
};

GalleryItem item(const QString &id, const QString &fileName = QStringLiteral("a.png"))
{
    return GalleryItem {
        .id = id, .fileName = fileName, .timestamp = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)
    };
}

QStringList idsOf(const QList<GalleryItem> &items)
{
    QStringList ids;
    for (const GalleryItem &each : items)
        ids.append(each.id);
    return ids;
}

} // namespace

// The gallery list: its four actions, what they store, and the trash.
class TestGalleryStore : public QObject
{
    Q_OBJECT

private slots:
    void addPutsNewItemsFirstAndReplacesInPlace()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        QSignalSpy changed(&gallery, &GalleryNotifier::stateChanged);
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("a"))));
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("b"))));
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("c"))));
        QCOMPARE(idsOf(gallery.state()), (QStringList { "c", "b", "a" }));
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("b"), QStringLiteral("edited.png"))));
        QCOMPARE(idsOf(gallery.state()), (QStringList { "c", "b", "a" }));
        QCOMPARE(gallery.state()[1].fileName, QStringLiteral("edited.png"));
        QCOMPARE(changed.count(), 4);

        // Stored in list order, read back as it was.
        const QList<GalleryItem> before = gallery.state();
        fixture.reopen();
        QCOMPARE(fixture.gallery().state(), before);
    }

    void anUnreadableStoredItemIsSkipped()
    {
        GalleryFixture fixture;
        fixture.store().setGalleryItems({ toJsonText(item(QStringLiteral("a"))), QStringLiteral("{\"id\":1}"),
            toJsonText(item(QStringLiteral("b"))) });
        fixture.reopen();
        QCOMPARE(idsOf(fixture.gallery().state()), (QStringList { "a", "b" }));
    }

    void aFailedWriteLeavesTheListAsItWas()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("a"))));
        const QString path = fixture.makeSource(QStringLiteral("x.png"));
        QVERIFY(QDir().mkpath(fixture.galleryDir()));
        QFile::copy(path, fixture.galleryDir() + QStringLiteral("/a.png"));
        fixture.breakPreferenceWrites();
        QVERIFY_THROWS_EXCEPTION(
            PreferencesError, waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("b")))));
        QVERIFY_THROWS_EXCEPTION(PreferencesError,
            waitForTask(gallery.deleteGalleryItems([](const GalleryItem &) { return true; })));
        QCOMPARE(idsOf(gallery.state()), (QStringList { "a" }));
        // A delete that could not be stored deletes no file.
        QVERIFY(QFile::exists(fixture.galleryDir() + QStringLiteral("/a.png")));
    }

    void importCopiesUnderFreeNamesAndSkipsFailures()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("old"))));
        const QString first = fixture.makeSource(QStringLiteral("one.png"), "1");
        const QString third = fixture.makeSource(QStringLiteral("three.png"), "3");
        const int added = waitForTask(gallery.importGalleryImages(
            { first, fixture.sourcePath(QStringLiteral("missing.png")), third }, fixture.galleryDir()));
        QCOMPARE(added, 2);
        const QList<GalleryItem> items = gallery.state();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].fileName, QStringLiteral("one.png"));
        QCOMPARE(items[1].fileName, QStringLiteral("three.png"));
        QCOMPARE(items[2].id, QStringLiteral("old"));
        QCOMPARE(items[0].timestamp, items[1].timestamp);
        QCOMPARE(items[0].timestamp.timeSpec(), Qt::UTC);
        QVERIFY(!items[0].fingerprint && !items[0].alias && !items[0].whenDeleted);
        QCOMPARE(items[0].id.size(), 32);
        QVERIFY(QFile::exists(first));
        QCOMPARE(fixture.storedIds(), idsOf(items));

        // The same file again gets the next free name; nothing is overwritten.
        QCOMPARE(waitForTask(gallery.importGalleryImages({ first }, fixture.galleryDir())), 1);
        QCOMPARE(gallery.state()[0].fileName, QStringLiteral("one-2.png"));

        // Only failures: nothing is written.
        QSignalSpy changed(&gallery, &GalleryNotifier::stateChanged);
        fixture.breakPreferenceWrites();
        QCOMPARE(waitForTask(gallery.importGalleryImages(
                     { fixture.sourcePath(QStringLiteral("nope")) }, fixture.galleryDir())),
            0);
        QCOMPARE(changed.count(), 0);
    }

    void importWithMoveTakesTheFile()
    {
        GalleryFixture fixture;
        const QString source = fixture.makeSource(QStringLiteral("moved.png"), "m");
        QCOMPARE(
            waitForTask(fixture.gallery().importGalleryImages({ source }, fixture.galleryDir(), true)), 1);
        QVERIFY(!QFile::exists(source));
        QFile moved(fixture.galleryDir() + QStringLiteral("/moved.png"));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("m"));
    }

    void importCopiesOffTheEventLoopAndOnlyRegularFiles()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        const QString picture = fixture.makeSource(QStringLiteral("picture.png"), "p");
        const QString pipe = fixture.sourcePath(QStringLiteral("pipe.png"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // A pipe would hold a copy up for good; the import passes over it and copies the picture
        // on a worker, so the call returns before the copy is done.
        QCoro::Task<int> importing = gallery.importGalleryImages(
            { pipe, fixture.sourcePath(QStringLiteral("")), picture }, fixture.galleryDir());
        QVERIFY(!importing.isReady());
        QVERIFY(gallery.state().isEmpty());
        QCOMPARE(waitForTask(std::move(importing)), 1);
        QCOMPARE(gallery.state().size(), 1);
        QCOMPARE(gallery.state()[0].fileName, QStringLiteral("picture.png"));
    }

    void importKeepsChangesMadeWhileItCopies()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        QCoro::Task<int> importing = gallery.importGalleryImages(
            { fixture.makeSource(QStringLiteral("new.png")) }, fixture.galleryDir());
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("arrived"))));
        QCOMPARE(waitForTask(std::move(importing)), 1);
        QCOMPARE(gallery.state().size(), 2);
        QCOMPARE(gallery.state()[0].fileName, QStringLiteral("new.png"));
        QCOMPARE(gallery.state()[1].id, QStringLiteral("arrived"));
        QCOMPARE(fixture.storedIds(), idsOf(gallery.state()));
    }

    void deleteNeverReachesOutsideTheGallery_data()
    {
        QTest::addColumn<QString>("fileName");
        // Relative to the test's folder: the file that must stay, the one that must go.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("gone");
        QTest::newRow("absolute name") << "@/outside/victim.png"
                                       << "outside/victim.png"
                                       << "";
        QTest::newRow("climbing out") << "../outside/victim.png"
                                      << "outside/victim.png"
                                      << "";
        QTest::newRow("through a linked folder") << "linked/victim.png"
                                                 << "outside/victim.png"
                                                 << "";
        QTest::newRow("a link to a file outside") << "link.png"
                                                  << "outside/victim.png"
                                                  << "Gallery/link.png";
        QTest::newRow("a file in a folder of the gallery") << "sub/inner.png"
                                                           << "outside/victim.png"
                                                           << "Gallery/sub/inner.png";
    }

    void deleteNeverReachesOutsideTheGallery()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kept);
        QFETCH(QString, gone);
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        const QString root = QFileInfo(fixture.galleryDir()).absolutePath();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/outside")));
        QVERIFY(QDir().mkpath(fixture.galleryDir() + QStringLiteral("/sub")));
        for (const QString &file :
            { QStringLiteral("outside/victim.png"), QStringLiteral("Gallery/sub/inner.png") }) {
            QFile out(root + QLatin1Char('/') + file);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        QVERIFY(
            QFile::link(root + QStringLiteral("/outside"), fixture.galleryDir() + QStringLiteral("/linked")));
        QVERIFY(QFile::link(root + QStringLiteral("/outside/victim.png"),
            fixture.galleryDir() + QStringLiteral("/link.png")));

        const QString stored = QString(fileName).replace(QStringLiteral("@"), root);
        waitForTask(gallery.addOrReplaceGalleryItem(item(QStringLiteral("x"), stored)));
        waitForTask(gallery.deleteGalleryItems([](const GalleryItem &) { return true; }));
        // The item goes in every case; only a file of the gallery goes with it.
        QVERIFY(gallery.state().isEmpty());
        QVERIFY(QFileInfo::exists(root + QLatin1Char('/') + kept));
        if (!gone.isEmpty()) {
            const QFileInfo removed(root + QLatin1Char('/') + gone);
            QVERIFY(!removed.exists() && !removed.isSymLink());
        }
    }

    void trashAndRestoreKeepPositions()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        for (const char *id : { "a", "b", "c" })
            waitForTask(gallery.addOrReplaceGalleryItem(item(QString::fromLatin1(id))));
        const QDateTime when = QDateTime::currentDateTimeUtc();
        const auto isB = [](const GalleryItem &each) { return each.id == u"b"; };
        waitForTask(gallery.setGalleryItemsDeleted(isB, when));
        QCOMPARE(idsOf(gallery.state()), (QStringList { "c", "b", "a" }));
        QCOMPARE(gallery.state()[1].whenDeleted, std::optional(when));
        QCOMPARE(daysLeftInTrash(gallery.state()[1], when), 30);
        waitForTask(gallery.setGalleryItemsDeleted(isB, std::nullopt));
        QVERIFY(!gallery.state()[1].whenDeleted);

        // Nothing matches: nothing is written (a write would fail here).
        fixture.breakPreferenceWrites();
        waitForTask(gallery.setGalleryItemsDeleted([](const GalleryItem &) { return false; }, when));
        waitForTask(gallery.deleteGalleryItems([](const GalleryItem &) { return false; }));
    }

    void deleteRemovesItemsAndTheirFiles()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        waitForTask(gallery.importGalleryImages({ fixture.makeSource(QStringLiteral("keep.png")),
                                                    fixture.makeSource(QStringLiteral("drop.png")) },
            fixture.galleryDir()));
        waitForTask(
            gallery.addOrReplaceGalleryItem(item(QStringLiteral("gone"), QStringLiteral("never-there.png"))));
        bool filesGoneBeforeTheList = false;
        connect(&gallery, &GalleryNotifier::stateChanged, this, [&] {
            filesGoneBeforeTheList = !QFile::exists(fixture.galleryDir() + QStringLiteral("/drop.png"));
        });
        waitForTask(gallery.deleteGalleryItems(
            [](const GalleryItem &each) { return each.fileName == u"drop.png" || each.id == u"gone"; }));
        QCOMPARE(gallery.state().size(), 1);
        QCOMPARE(gallery.state()[0].fileName, QStringLiteral("keep.png"));
        QVERIFY(filesGoneBeforeTheList);
        QVERIFY(QFile::exists(fixture.galleryDir() + QStringLiteral("/keep.png")));
        QCOMPARE(fixture.storedIds(), idsOf(gallery.state()));
    }

    void purgeDeletesOnlyWhatIsPastThirtyDays()
    {
        GalleryFixture fixture;
        GalleryNotifier &gallery = fixture.gallery();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime thirtyDays = now.addDays(-30);
        const QList<std::pair<QString, std::optional<QDateTime>>> items {
            { QStringLiteral("exactly"), thirtyDays },
            { QStringLiteral("past"), thirtyDays.addMSecs(-1) },
            { QStringLiteral("fresh"), now },
            { QStringLiteral("kept"), std::nullopt },
        };
        for (const auto &[id, whenDeleted] : items)
            waitForTask(gallery.addOrReplaceGalleryItem(item(id).copyWith({ .whenDeleted = whenDeleted })));
        waitForTask(purgeTrash(gallery, now));
        QCOMPARE(idsOf(gallery.state()), (QStringList { "kept", "fresh", "exactly" }));
    }

    void daysLeft_data()
    {
        QTest::addColumn<qint64>("elapsedMinutes");
        QTest::addColumn<qint64>("left");
        QTest::newRow("just trashed") << 0LL << 30LL;
        QTest::newRow("29 days 23 hours") << (29LL * 24 + 23) * 60 << 1LL;
        QTest::newRow("30 days") << 30LL * 24 * 60 << 0LL;
        QTest::newRow("kept past 30 days") << 32LL * 24 * 60 << -2LL;
    }

    void daysLeft()
    {
        QFETCH(qint64, elapsedMinutes);
        QFETCH(qint64, left);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const GalleryItem trashed
            = item(QStringLiteral("a")).copyWith({ .whenDeleted = now.addSecs(-elapsedMinutes * 60) });
        QCOMPARE(daysLeftInTrash(trashed, now), left);
        QCOMPARE(daysLeftInTrash(item(QStringLiteral("b")), now), 30);
    }
};

QTEST_GUILESS_MAIN(TestGalleryStore)
#include "tst_gallery_store.moc"
