#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "GalleryPageFixture.h"
#include "ui/gallery/GalleryDragData.h"

namespace {

const QDateTime kNow = QDateTime::currentDateTimeUtc();

QStringList urlTexts(const QMimeData &data)
{
    QStringList texts;
    for (const QUrl &url : data.urls())
        texts << QString::fromLatin1(url.toEncoded());
    return texts;
}

} // namespace

// The gallery page on the real QML over a real gallery: the filter chips and the remembered filter,
// the grid's columns, selection and the bar's actions with their notices, the trash and its purge,
// and what a picture dragged out of the window carries.
class TestGalleryPage : public QObject
{
    Q_OBJECT

    GalleryPageFixture f;

    void waitForTiles(int count) { QTRY_COMPARE(f.tiles().size(), count); }
    bool selecting() { return f.page()->property("selecting").toBool(); }
    QObject *bar() { return f.find(QStringLiteral("gallerySelectionBar")); }
    // Selection mode with the tiles of these files selected, one tap each after "Select".
    void select(const QStringList &files)
    {
        QVERIFY(f.click(QStringLiteral("selectButton")));
        QTRY_VERIFY(selecting());
        for (const QString &file : files) {
            QQuickItem *tile = f.tile(file);
            QVERIFY2(tile, qPrintable(file));
            QVERIFY(f.h->click(tile));
        }
        QTRY_COMPARE(f.model()->selectionCount(), int(files.size()));
    }
    QObject *openFromBar(const char *button, const char *dialog)
    {
        return f.h->openPopup(f.find(QString::fromLatin1(button)), QString::fromLatin1(dialog));
    }
    void chooseMenuEntry(const char *entry)
    {
        QObject *menu
            = f.h->openPopup(f.find(QStringLiteral("selectionMenuButton")), QStringLiteral("selectionMenu"));
        QVERIFY(menu);
        QVERIFY(f.click(QString::fromLatin1(entry), menu));
        QVERIFY(f.h->waitClosed(menu));
    }

private slots:
    void cleanup() { f.stop(); }

    // Paired senders first in the paired list's order, the others by their newest picture, this
    // device last; names from the pairing (edited first), else the picture, else "Unknown", cut
    // after 32 characters; a sender whose pictures are all in the trash has no chip.
    void chipsInOrderWithTheirLabels()
    {
        FavoriteDevice alpha = pairedComputer(QStringLiteral("Alpha"), DeviceType::mac);
        alpha.editedAlias = QStringLiteral("Alpha Studio");
        f.start({ pairedComputer(QStringLiteral("Zeta")), alpha });
        f.addPicture(QStringLiteral("own.png"));
        f.addPictureFrom(
            QStringLiteral("alpha.png"), QStringLiteral("fp-alpha"), QStringLiteral("Alpha's own"));
        f.addPicture(QStringLiteral("stranger.png"), QStringLiteral("Stranger"));
        f.addPicture(QStringLiteral("long.png"), QStringLiteral("A name of thirty-three characters"));
        f.addPicture(QStringLiteral("fits.png"), QStringLiteral("A name of thirty-two characters!"));
        f.addPicture(QStringLiteral("zeta.png"), QStringLiteral("Zeta"));
        f.addPictureFrom(QStringLiteral("nameless.png"), QStringLiteral("fp-nameless"), std::nullopt);
        f.addPicture(QStringLiteral("ghost.png"), QStringLiteral("Ghost"), kNow);

        QTRY_COMPARE(f.chipLabels(),
            (QStringList { "All", "Zeta", "Alpha Studio", "Unknown", "A name of thirty-two characters!",
                "A name of thirty-three charac...", "Stranger", "This Device", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("All"));
        QCOMPARE(f.chip(QStringLiteral("Zeta"))->property("deviceType").toInt(), int(DeviceType::windows));
        QCOMPARE(
            f.chip(QStringLiteral("Alpha Studio"))->property("deviceType").toInt(), int(DeviceType::mac));
        QCOMPARE(f.chip(QStringLiteral("Unknown"))->property("deviceType").toInt(), -1);
        QCOMPARE(
            f.chip(QStringLiteral("This Device"))->property("deviceType").toInt(), int(DeviceType::linux));

        // Reordering the paired list reorders the chips.
        waitForTask(f.world->container->pairedDevices().movePairedDevice(1, 0));
        QTRY_COMPARE(f.chipLabels().mid(0, 3), (QStringList { "All", "Alpha Studio", "Zeta" }));
    }

    // With no sender the first chip invites to take screenshots; with one sender its chip stands
    // chosen in place of "All", and a second sender brings "All" back as the chosen one.
    void firstChipFollowsTheNumberOfSenders()
    {
        f.start({ pairedComputer(QStringLiteral("Alpha")) });
        QCOMPARE(f.chipLabels(), (QStringList { "Start taking screenshots!", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("Start taking screenshots!"));
        QCOMPARE(f.find(QStringLiteral("galleryEmptyText"))->property("text").toString(),
            QStringLiteral("Your screenshots will appear here"));
        QVERIFY(!f.find(QStringLiteral("selectButton"))->property("enabled").toBool());

        f.addPicture(QStringLiteral("a.png"), QStringLiteral("Alpha"));
        QTRY_COMPARE(f.chipLabels(), (QStringList { "Alpha", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("Alpha"));
        QVERIFY(f.find(QStringLiteral("selectButton"))->property("enabled").toBool());
        QVERIFY(f.clickChip(QStringLiteral("Alpha")));

        f.addPicture(QStringLiteral("b.png"), QStringLiteral("Beta"));
        QTRY_COMPARE(f.chipLabels(), (QStringList { "All", "Alpha", "Beta", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("All"));
        waitForTiles(2);
    }

    // A chosen sender is found again by its fingerprint when the page is made anew, though a
    // new sender has moved its chip.
    void rememberedSenderFoundAgainByFingerprint()
    {
        f.start();
        f.addPicture(QStringLiteral("b1.png"), QStringLiteral("Beta"));
        f.addPicture(QStringLiteral("a1.png"), QStringLiteral("Alpha"));
        f.addPicture(QStringLiteral("b2.png"), QStringLiteral("Beta"));
        QTRY_COMPARE(f.chipLabels(), (QStringList { "All", "Beta", "Alpha", "Trash" }));
        QVERIFY(f.clickChip(QStringLiteral("Alpha")));
        QTRY_COMPARE(f.tileFiles(), QStringList { "a1.png" });

        QObject *loader = f.find(QStringLiteral("pageLoader"));
        loader->setProperty("active", false);
        f.addPicture(QStringLiteral("c1.png"), QStringLiteral("Gamma"));
        loader->setProperty("active", true);
        QTRY_VERIFY(f.page());
        QTRY_COMPARE(f.chipLabels(), (QStringList { "All", "Gamma", "Beta", "Alpha", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("Alpha"));
        QTRY_COMPARE(f.tileFiles(), QStringList { "a1.png" });
    }

    // The chosen sender's last picture going to the trash takes the page back to all pictures.
    void senderWithoutPicturesFallsBackToAll()
    {
        f.start();
        f.addPicture(QStringLiteral("b.png"), QStringLiteral("Beta"));
        const GalleryItem alpha = f.addPicture(QStringLiteral("a.png"), QStringLiteral("Alpha"));
        f.addPicture(QStringLiteral("c.png"), QStringLiteral("Gamma"));
        QTRY_COMPARE(f.chipLabels(), (QStringList { "All", "Gamma", "Alpha", "Beta", "Trash" }));
        QVERIFY(f.clickChip(QStringLiteral("Alpha")));
        QTRY_COMPARE(f.tileFiles(), QStringList { "a.png" });

        waitForTask(f.gallery().setGalleryItemsDeleted(
            [&](const GalleryItem &item) { return item.id == alpha.id; }, kNow));
        QTRY_COMPARE(f.chipLabels(), (QStringList { "All", "Gamma", "Beta", "Trash" }));
        QCOMPARE(f.chosenChip(), QStringLiteral("All"));
        QTRY_COMPARE(f.tileFiles(), (QStringList { "c.png", "b.png" }));
    }

    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoomed");
        // Desktop: 10 on each side, so the available width is 20 less.
        QTest::newRow("718: 698 available") << 718 << 2 << 1;
        QTest::newRow("719: 699 available") << 719 << 3 << 1;
        QTest::newRow("1000: 980 available") << 1000 << 4 << 2;
        QTest::newRow("1279: 1259 available") << 1279 << 5 << 2;
    }

    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, zoomed);
        f.start({}, galleryWindow(width));
        for (int i = 0; i < 6; ++i)
            f.addPicture(QStringLiteral("p%1.png").arg(i));
        auto *grid = f.h->find<QQuickItem>(QStringLiteral("galleryGrid"));
        QCOMPARE(grid->width(), width - 20.0);
        QCOMPARE(f.page()->property("columns").toInt(), columns);
        QCOMPARE(grid->property("cellWidth").toReal(), (width - 20.0) / columns);
        QCOMPARE(grid->property("cellHeight").toReal(), grid->property("cellWidth").toReal());
        f.page()->setProperty("zoom", 1);
        QCOMPARE(f.page()->property("columns").toInt(), zoomed);
        QCOMPARE(grid->property("cellWidth").toReal(), (width - 20.0) / zoomed);
        // The first row holds as many tiles as there are columns.
        const auto inFirstRow = [this] {
            const QList<QQuickItem *> tiles = f.tiles();
            int count = 0;
            for (QQuickItem *tile : tiles)
                count += !tiles.isEmpty() && tile->mapToScene({}).y() == tiles.first()->mapToScene({}).y();
            return count;
        };
        QTRY_COMPARE(inFirstRow(), zoomed);
    }

    // Select 3 of 5, move them to the trash: exactly those three go, the notice counts them and
    // selection mode ends.
    void selectedPicturesMoveToTheTrash()
    {
        f.start();
        QList<GalleryItem> items;
        for (int i = 1; i <= 5; ++i)
            items << f.addPicture(QStringLiteral("p%1.png").arg(i));
        waitForTiles(5);
        select({ "p5.png", "p3.png", "p2.png" });
        QCOMPARE(f.find(QStringLiteral("selectionCount"), bar())->property("text").toString(),
            QStringLiteral("3"));
        QCOMPARE(f.find(QStringLiteral("selectionCloseButton"))->property("tooltip").toString(),
            QStringLiteral("Cancel"));

        QVERIFY(f.click(QStringLiteral("selectionMoveToTrashButton")));
        QTRY_COMPARE(f.noticeText(), QStringLiteral("(3) Moved to Trash"));
        QTRY_VERIFY(!selecting());
        QStringList trashed;
        for (const GalleryItem &item : f.gallery().state())
            if (item.whenDeleted)
                trashed << item.fileName;
        trashed.sort();
        QCOMPARE(trashed, (QStringList { "p2.png", "p3.png", "p5.png" }));
        QTRY_COMPARE(f.tileFiles(), (QStringList { "p4.png", "p1.png" }));

        // One picture: the plain text.
        select({ "p1.png" });
        QVERIFY(f.click(QStringLiteral("selectionMoveToTrashButton")));
        QTRY_COMPARE(f.noticeText(), QStringLiteral("Moved to Trash"));
    }

    // "Invert selection" selects the others; inverting all ends selection mode. "Select all" is
    // offered only while something shown is not selected; the last picture deselected ends it too.
    void invertAndSelectAll()
    {
        f.start();
        for (int i = 1; i <= 5; ++i)
            f.addPicture(QStringLiteral("p%1.png").arg(i));
        waitForTiles(5);
        select({ "p5.png", "p4.png", "p3.png" });
        chooseMenuEntry("invertSelectionEntry");
        QCOMPARE(f.model()->selection(),
            (QStringList { f.model()->visibleItems()[3].id, f.model()->visibleItems()[4].id }));
        QVERIFY(selecting());

        chooseMenuEntry("selectAllEntry");
        QCOMPARE(f.model()->selectionCount(), 5);
        QObject *menu
            = f.h->openPopup(f.find(QStringLiteral("selectionMenuButton")), QStringLiteral("selectionMenu"));
        QVERIFY(menu);
        QVERIFY(!f.find(QStringLiteral("selectAllEntry"), menu)->property("enabled").toBool());
        QVERIFY(f.click(QStringLiteral("invertSelectionEntry"), menu));
        QTRY_VERIFY(!selecting());
        QCOMPARE(f.model()->selectionCount(), 0);

        // Deselecting the last one ends selection mode.
        select({ "p2.png" });
        QVERIFY(f.h->click(f.tile(QStringLiteral("p2.png"))));
        QTRY_VERIFY(!selecting());
    }

    // Selection mode starts with a long press and ends when the gallery tab is left, or when a
    // selected picture goes out of view.
    void selectionModeEnds()
    {
        f.start();
        for (int i = 1; i <= 3; ++i)
            f.addPicture(QStringLiteral("p%1.png").arg(i));
        waitForTiles(3);
        QQuickItem *tile = f.tile(QStringLiteral("p2.png"));
        const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mousePress(f.h->window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(selecting());
        QTest::mouseRelease(f.h->window(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(f.model()->selectionCount(), 1);
        QVERIFY(tile->property("selected").toBool());

        QMetaObject::invokeMethod(f.h->singleton("Shell"), "setHomeTab", Q_ARG(int, 2));
        QTRY_VERIFY(!selecting());
        QCOMPARE(f.model()->selectionCount(), 0);
        QMetaObject::invokeMethod(f.h->singleton("Shell"), "setHomeTab", Q_ARG(int, 1));

        select({ "p1.png" });
        const QString id = f.model()->selection().first();
        waitForTask(
            f.gallery().setGalleryItemsDeleted([&](const GalleryItem &item) { return item.id == id; }, kNow));
        QTRY_VERIFY(!selecting());
    }

    // A tap opens the viewer on the pictures shown, at the tapped one.
    void tapOpensTheViewer()
    {
        f.start();
        f.addPicture(QStringLiteral("other.png"), QStringLiteral("Beta"));
        f.addPicture(QStringLiteral("p1.png"));
        f.addPicture(QStringLiteral("p2.png"));
        f.addPicture(QStringLiteral("p3.png"));
        QTRY_VERIFY(f.chip(QStringLiteral("This Device")));
        QVERIFY(f.clickChip(QStringLiteral("This Device")));
        waitForTiles(3);
        QVERIFY(f.h->click(f.tile(QStringLiteral("p2.png"))));
        QObject *viewer = nullptr;
        QTRY_VERIFY((viewer = f.find(QStringLiteral("imageViewer"))));
        QVERIFY(f.h->waitOpened(viewer));
        QCOMPARE(viewer->property("viewerModel").value<QObject *>()->property("count").toInt(), 3);
        QCOMPARE(viewer->property("currentIndex").toInt(), 1);
        QCOMPARE(
            viewer->property("currentItem").toMap().value("fileName").toString(), QStringLiteral("p2.png"));
        QMetaObject::invokeMethod(viewer, "finish", Q_ARG(QVariant, QVariant()));
        QVERIFY(f.h->waitClosed(viewer));
    }

    // A file that holds no picture shows the error icon in its tile.
    void unreadablePictureShowsTheErrorIcon()
    {
        f.start();
        f.addPicture(QStringLiteral("fine.png"));
        QDir().mkpath(f.gallery().galleryDir());
        QFile broken(QDir(f.gallery().galleryDir()).filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // The Image says why it shows nothing; the tile shows the error icon.
        f.h->expectWarning(QStringLiteral("Unsupported image format"));
        waitForTask(
            f.gallery().addOrReplaceGalleryItem(GalleryItem::create(QStringLiteral("broken.png"), kNow)));
        waitForTiles(2);
        QTRY_VERIFY(f.find(QStringLiteral("tileErrorIcon"), f.tile(QStringLiteral("broken.png")))
                        ->property("visible")
                        .toBool());
        QTRY_COMPARE(f.find(QStringLiteral("tilePicture"), f.tile(QStringLiteral("fine.png")))
                         ->property("status")
                         .toInt(),
            1);
        QVERIFY(!f.find(QStringLiteral("tileErrorIcon"), f.tile(QStringLiteral("fine.png")))
                     ->property("visible")
                     .toBool());
    }

    // The trash lists the most recently trashed first; "Empty Now" asks first, Cancel keeps
    // everything, OK deletes the pictures and their files.
    void emptyNowAsksFirst()
    {
        f.start();
        f.addPicture(QStringLiteral("kept.png"));
        const GalleryItem older = f.addPicture(QStringLiteral("older.png"), std::nullopt, kNow.addDays(-3));
        const GalleryItem newest = f.addPicture(QStringLiteral("newest.png"), std::nullopt, kNow.addDays(-1));
        const GalleryItem middle = f.addPicture(QStringLiteral("middle.png"), std::nullopt, kNow.addDays(-2));
        QTRY_VERIFY(f.chip(QStringLiteral("Trash")));
        QVERIFY(f.clickChip(QStringLiteral("Trash")));
        QTRY_COMPARE(f.tileFiles(), (QStringList { "newest.png", "middle.png", "older.png" }));
        QVERIFY(f.find(QStringLiteral("galleryTrashNote"))->property("visible").toBool());
        QCOMPARE(f.find(QStringLiteral("trashInfo"))->property("text").toString(),
            QStringLiteral(
                "Images that have been in the Trash for more than 30 days are automatically deleted."));

        QObject *dialog
            = f.h->openPopup(f.find(QStringLiteral("emptyNowButton")), QStringLiteral("confirmDeleteDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Delete permanently?"));
        QCOMPARE(f.find(QStringLiteral("dialogText"), dialog)->property("text").toString(),
            QStringLiteral("3 files selected"));
        QVERIFY(f.click(QStringLiteral("cancelButton"), dialog));
        QVERIFY(f.h->waitClosed(dialog));
        QTest::qWait(50);
        QCOMPARE(f.gallery().state().size(), 4);
        QCOMPARE(f.model()->selectionCount(), 0);
        QVERIFY(!selecting());

        dialog
            = f.h->openPopup(f.find(QStringLiteral("emptyNowButton")), QStringLiteral("confirmDeleteDialog"));
        QVERIFY(dialog);
        QVERIFY(f.click(QStringLiteral("okButton"), dialog));
        QTRY_COMPARE(f.noticeText(), QStringLiteral("(3) Deleted permanently"));
        QCOMPARE(f.gallery().state().size(), 1);
        for (const GalleryItem &gone : { older, newest, middle })
            QVERIFY(!QFile::exists(f.gallery().itemPath(gone)));
        QTRY_VERIFY(f.find(QStringLiteral("galleryEmptyState"))->property("visible").toBool());
        QCOMPARE(
            f.find(QStringLiteral("galleryEmptyText"))->property("text").toString(), QStringLiteral("Empty"));
        QVERIFY(!f.find(QStringLiteral("emptyNowButton"))->property("visible").toBool());
    }

    // One picture in the question: its file name; Restore and Delete of a selection in the trash.
    void restoreAndDeleteInTheTrash()
    {
        f.start();
        const GalleryItem first = f.addPicture(QStringLiteral("first.png"), std::nullopt, kNow.addDays(-2));
        const GalleryItem second = f.addPicture(QStringLiteral("second.png"), std::nullopt, kNow.addDays(-1));
        QTRY_VERIFY(f.chip(QStringLiteral("Trash")));
        QVERIFY(f.clickChip(QStringLiteral("Trash")));
        waitForTiles(2);

        select({ "first.png" });
        QObject *dialog = openFromBar("selectionDeleteButton", "confirmDeleteDialog");
        QVERIFY(dialog);
        QCOMPARE(f.find(QStringLiteral("dialogText"), dialog)->property("text").toString(),
            QStringLiteral("File: first.png"));
        QVERIFY(f.click(QStringLiteral("okButton"), dialog));
        QTRY_COMPARE(f.noticeText(), QStringLiteral("Deleted permanently"));
        QVERIFY(!f.stored(first.id));
        QVERIFY(!QFile::exists(f.gallery().itemPath(first)));
        QTRY_VERIFY(!selecting());

        select({ "second.png" });
        QVERIFY(f.click(QStringLiteral("selectionRestoreButton")));
        QTRY_COMPARE(f.noticeText(), QStringLiteral("Restored"));
        QVERIFY(!f.stored(second.id)->whenDeleted);
    }

    // Permanent deletion takes only what is in the trash, even when a selected picture was taken
    // back from it meanwhile.
    void deleteTakesOnlyTrashedPictures()
    {
        f.start();
        const GalleryItem a = f.addPicture(QStringLiteral("a.png"), std::nullopt, kNow);
        const GalleryItem b = f.addPicture(QStringLiteral("b.png"), std::nullopt, kNow);
        QTRY_VERIFY(f.chip(QStringLiteral("Trash")));
        f.model()->chooseFilter(-2);
        f.model()->selectAll();
        QCOMPARE(f.model()->selectionCount(), 2);
        // Restored elsewhere (the viewer) in the same turn: still in the selection, out of the trash.
        QCoro::Task<void> restoring = f.gallery().setGalleryItemsDeleted(
            [&](const GalleryItem &item) { return item.id == a.id; }, std::nullopt);
        QVERIFY(restoring.isReady());
        QCOMPARE(f.model()->selectionCount(), 2);
        f.model()->deleteSelectionPermanently(
            f.h->engine().evaluate(QStringLiteral("(function(n, error) { })")));
        QVERIFY(f.stored(a.id));
        QVERIFY(QFile::exists(f.gallery().itemPath(a)));
        QVERIFY(!f.stored(b.id));
    }

    // A failed move to the trash says why and keeps the selection.
    void failedActionShowsItsError()
    {
        f.start();
        const GalleryItem item = f.addPicture(QStringLiteral("p.png"));
        waitForTiles(1);
        select({ "p.png" });
        // A file where the application's folder should be: the list cannot be stored.
        const QString folder = f.world->home.appDir();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // The bar fades in: the button takes a tap once it shows.
        QTRY_VERIFY(f.find(QStringLiteral("selectionMoveToTrashButton"))->property("visible").toBool());
        QVERIFY(f.click(QStringLiteral("selectionMoveToTrashButton")));
        QTRY_COMPARE(f.noticeKind(), QStringLiteral("error"));
        QVERIFY(!f.noticeText().isEmpty());
        QVERIFY(selecting());
        QCOMPARE(f.model()->selectionCount(), 1);
        QVERIFY(!f.stored(item.id)->whenDeleted);
    }

    // Tapping Trash purges what has lain there for more than 30 days, and nothing younger.
    void trashChipPurgesAfterThirtyDays()
    {
        f.start();
        const GalleryItem due
            = f.addPicture(QStringLiteral("due.png"), std::nullopt, kNow.addDays(-30).addSecs(-60));
        const GalleryItem young
            = f.addPicture(QStringLiteral("young.png"), std::nullopt, kNow.addDays(-30).addSecs(60));
        QTRY_VERIFY(f.chip(QStringLiteral("Trash")));
        QVERIFY(f.clickChip(QStringLiteral("Trash")));
        QTRY_COMPARE(f.tileFiles(), QStringList { "young.png" });
        QVERIFY(!f.stored(due.id));
        QVERIFY(!QFile::exists(f.gallery().itemPath(due)));
        QVERIFY(f.stored(young.id));
        QCOMPARE(f.chosenChip(), QStringLiteral("Trash"));
    }

    // Each settings page made purges the trash once its first frame is out.
    void settingsPagePurgesTheTrash()
    {
        f.start({}, R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 900
    height: 700
    function openSettings() {
        navigator.push(settingsPage)
    }

    Component {
        id: settingsPage
        SettingsPage { objectName: "settingsPage"; pushed: true }
    }

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: Shell.navigator = navigator
    }
}
)");
        const GalleryItem due = f.addPicture(QStringLiteral("due.png"), std::nullopt, kNow.addDays(-31));
        const GalleryItem young = f.addPicture(QStringLiteral("young.png"), std::nullopt, kNow.addDays(-29));
        QTest::qWait(100);
        QVERIFY(f.stored(due.id));
        QMetaObject::invokeMethod(f.h->window(), "openSettings");
        QTRY_VERIFY(f.find(QStringLiteral("settingsPage")));
        QTRY_VERIFY(!f.stored(due.id));
        QVERIFY(!QFile::exists(f.gallery().itemPath(due)));
        QVERIFY(f.stored(young.id));
    }

    // A picture dragged out carries its file as a percent-encoded file URL and the program's own
    // mark; a selected one carries the other selected pictures after it. The platform gets copy as
    // the only action, and the tile is half transparent while the drag runs.
    void dragOutCarriesTheFiles()
    {
        f.start();
        const GalleryItem fourth = f.addPicture(QStringLiteral("fourth.png"));
        const GalleryItem accents = f.addPicture(QStringLiteral("ünï ✓.png"));
        const GalleryItem spaces = f.addPicture(QStringLiteral("two words.png"));
        const GalleryItem plain = f.addPicture(QStringLiteral("plain.png"));
        waitForTiles(4);
        GalleryPageModel *model = f.model();
        const QString folder = QString::fromLatin1(QUrl::fromLocalFile(f.gallery().galleryDir()).toEncoded());
        const int spacesRow = 1;
        QCOMPARE(model->visibleItems()[spacesRow].id, spaces.id);

        std::unique_ptr<QMimeData> single(model->dragMimeData(spacesRow));
        QCOMPARE(urlTexts(*single), QStringList { folder + "/two%20words.png" });
        QCOMPARE(single->data(QStringLiteral("text/uri-list")), (folder + "/two%20words.png\r\n").toLatin1());
        QCOMPARE(single->data(QString::fromLatin1(kGalleryDragMimeType)), spaces.id.toLatin1());

        // Three selected: the dragged one first, then the others as shown.
        select({ "fourth.png", "plain.png", "ünï ✓.png" });
        std::unique_ptr<QMimeData> several(model->dragMimeData(2));
        QCOMPARE(urlTexts(*several),
            (QStringList {
                folder + "/%C3%BCn%C3%AF%20%E2%9C%93.png", folder + "/plain.png", folder + "/fourth.png" }));
        QCOMPARE(several->data(QString::fromLatin1(kGalleryDragMimeType)),
            (accents.id + '\n' + plain.id + '\n' + fourth.id).toLatin1());

        // With one other selected, an unselected tile carries itself alone and joins the selection;
        // a mouse drag on it starts the platform's drag, copy only.
        model->leaveSelection();
        select({ "plain.png" });
        QCOMPARE(model->dragItemIds(spacesRow), QStringList { spaces.id });
        QSignalSpy dragged(model, &GalleryPageModel::draggedIdChanged);
        QList<QString> draggedIds;
        Qt::DropActions offered;
        QStringList carried;
        connect(model, &GalleryPageModel::draggedIdChanged, this, [&] {
            draggedIds << model->draggedId();
            const QList<QDrag *> drags = model->findChildren<QDrag *>();
            if (model->draggedId().isEmpty() && !drags.isEmpty()) {
                offered = drags.last()->supportedActions();
                carried = urlTexts(*drags.last()->mimeData());
            }
        });
        QQuickItem *tile = f.tile(QStringLiteral("two words.png"));
        const QPoint from = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mousePress(f.h->window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(f.h->window(), from + QPoint(10 * step, 0));
        QTRY_COMPARE(draggedIds, (QList<QString> { spaces.id, QString() }));
        QTest::mouseRelease(f.h->window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
        QCOMPARE(offered, Qt::DropActions(Qt::CopyAction));
        QCOMPARE(carried, QStringList { folder + "/two%20words.png" });
        QCOMPARE(model->selectionCount(), 2);
        QVERIFY(tile->property("selected").toBool());
        QTRY_COMPARE(tile->opacity(), 1.0);
        // The drag took the pointer: no tap toggled the tile afterwards.
        QVERIFY(!f.find(QStringLiteral("imageViewer")));
    }
};

QTEST_MAIN(TestGalleryPage)
#include "tst_gallery_page.moc"
