#include <QtTest>

#include "ViewerFixture.h"

// The viewer over a real gallery: the page rules of trash, restore and delete with their notices
// and undo, the keys, the arrows, the menu, and what zooming locks.
class ViewerPageTest : public QObject
{
    Q_OBJECT

private:
    ViewerFixture f;
    // Closed viewers are destroyed.
    QPointer<QObject> viewer;

    QString currentFile() const
    {
        return viewer->property("currentItem").toMap().value("fileName").toString();
    }
    int currentIndex() const { return viewer->property("currentIndex").toInt(); }
    int count() const
    {
        return viewer->property("viewerModel").value<QObject *>()->property("count").toInt();
    }
    bool busy() const { return viewer->property("busy").toBool(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(f.h->window(), k, modifiers);
    }
    // The page in the middle of the view.
    int shownIndex() const
    {
        auto *pages = qobject_cast<QQuickItem *>(f.find("viewerPages"));
        int index = -1;
        QMetaObject::invokeMethod(pages, "indexAt", Q_RETURN_ARG(int, index),
            Q_ARG(qreal, pages->property("contentX").toReal() + pages->width() / 2),
            Q_ARG(qreal, pages->height() / 2));
        return index;
    }
    bool closed() const { return !viewer || !viewer->property("visible").toBool(); }
    void pressUndo()
    {
        QObject *notice = f.find("notice", f.find("viewerNoticeHost"));
        QVERIFY(notice);
        QVERIFY(f.h->click(f.find("noticeAction", notice)));
    }

private Q_SLOTS:
    void init() { f.start(); }
    void cleanup()
    {
        viewer = nullptr;
        f.stop();
    }

    void opensOnTheGivenPicture()
    {
        f.addPictures(5);
        viewer = f.open(2);
        QVERIFY(viewer);
        QCOMPARE(currentIndex(), 2);
        QCOMPARE(currentFile(), QStringLiteral("picture-3.png"));
        QCOMPARE(shownIndex(), 2);
        QCOMPARE(f.find("viewerTitle")->property("text").toString(), QStringLiteral("This Device"));
        QVERIFY(!f.find("viewerSubtitle")->property("text").toString().isEmpty());
        // The neighbours are built, so their pictures are decoded before they are paged to.
        QObject *pages = f.find("viewerPages");
        QTRY_VERIFY(f.h->findAll("pictureImage", pages).size() >= 3);
    }

    void opensFromQmlByItemIds()
    {
        f.addPictures(3);
        QObject *launcher = f.h->singleton("Viewer");
        QVERIFY(launcher);
        // An id no longer in the gallery is left out; the start stays on its picture.
        const QStringList ids { f.items.at(0).id, QStringLiteral("gone"), f.items.at(2).id };
        QMetaObject::invokeMethod(
            launcher, "open", Q_ARG(QStringList, ids), Q_ARG(int, 2), Q_ARG(QString, QString()));
        viewer = f.find("imageViewer");
        QVERIFY(viewer);
        QVERIFY(f.h->waitOpened(viewer));
        QCOMPARE(count(), 2);
        QCOMPARE(currentFile(), QStringLiteral("picture-3.png"));
    }

    void keysWaitForARunningRemoval()
    {
        f.addPictures(3);
        viewer = f.open(0);
        QVERIFY(viewer);
        key(Qt::Key_Delete);
        QVERIFY(busy());
        key(Qt::Key_Right);
        key(Qt::Key_Left);
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Moved to Trash"));
        QVERIFY(!busy());
        QCOMPARE(count(), 2);
        QCOMPARE(currentIndex(), 0);
        QCOMPARE(currentFile(), QStringLiteral("picture-2.png"));
        QCOMPARE(shownIndex(), 0);
    }

    void pageRules_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("indexAfter");
        QTest::addColumn<QString>("fileAfter");
        QTest::newRow("second of four") << 4 << 1 << 1 << "picture-3.png";
        QTest::newRow("last of three") << 3 << 2 << 1 << "picture-2.png";
        QTest::newRow("first of two") << 2 << 0 << 0 << "picture-2.png";
    }

    void pageRules()
    {
        QFETCH(int, pictures);
        QFETCH(int, index);
        QFETCH(int, indexAfter);
        QFETCH(QString, fileAfter);
        f.addPictures(pictures);
        viewer = f.open(index);
        QVERIFY(viewer);
        const QString trashedId = f.items.at(index).id;

        QVERIFY(f.h->click(f.find("moveToTrashButton")));
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Moved to Trash"));
        QCOMPARE(f.noticeAction("viewerNoticeHost"), QStringLiteral("Undo"));
        QCOMPARE(count(), pictures - 1);
        QCOMPARE(currentIndex(), indexAfter);
        QCOMPARE(currentFile(), fileAfter);
        QVERIFY(f.stored(trashedId)->whenDeleted.has_value());
        QVERIFY(QFile::exists(f.gallery().itemPath(*f.stored(trashedId))));
        QCOMPARE(shownIndex(), indexAfter);

        // Undo puts the picture back where it stood, slides back to it and says so.
        pressUndo();
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Restored"));
        QCOMPARE(count(), pictures);
        QCOMPARE(currentIndex(), index);
        QCOMPARE(currentFile(), QStringLiteral("picture-%1.png").arg(index + 1));
        QCOMPARE(shownIndex(), index);
        QVERIFY(!f.stored(trashedId)->whenDeleted.has_value());
        QCOMPARE(f.noticeAction("viewerNoticeHost"), QString());
    }

    void trashOfTheOnlyPictureClosesWithTheText()
    {
        f.addPictures(1);
        viewer = f.open(0);
        QVERIFY(viewer);
        QVERIFY(f.h->click(f.find("moveToTrashButton")));
        QTRY_VERIFY(closed());
        QTRY_COMPARE(f.noticeText("noticeHost"), QStringLiteral("Moved to Trash"));
        QCOMPARE(f.noticeAction("noticeHost"), QString());
        QVERIFY(f.stored(f.items.at(0).id)->whenDeleted.has_value());
    }

    void restoreOfTheOnlyTrashedPictureClosesWithTheText()
    {
        f.addPictures(1, QDateTime::currentDateTimeUtc().addDays(-3));
        viewer = f.open(0);
        QVERIFY(viewer);
        QCOMPARE(f.find("daysLeftText")->property("text").toString(),
            QStringLiteral("27 days left until permanently deleted"));
        QVERIFY(!f.find("moveToTrashButton")->property("visible").toBool());
        QVERIFY(f.h->click(f.find("trashRestoreButton")));
        QTRY_VERIFY(closed());
        QTRY_COMPARE(f.noticeText("noticeHost"), QStringLiteral("Restored"));
        QVERIFY(!f.stored(f.items.at(0).id)->whenDeleted.has_value());
    }

    void daysLeftFollowsThePluralRule()
    {
        f.addPictures(1, QDateTime::currentDateTimeUtc().addDays(-29));
        viewer = f.open(0);
        QVERIFY(viewer);
        QCOMPARE(f.find("daysLeftText")->property("text").toString(),
            QStringLiteral("1 day left until permanently deleted"));
    }

    void deleteKeyTrashesWithoutAQuestion()
    {
        f.addPictures(2);
        viewer = f.open(0);
        QVERIFY(viewer);
        key(Qt::Key_Delete);
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Moved to Trash"));
        QVERIFY(!f.find("confirmDeleteDialog"));
        QVERIFY(f.stored(f.items.at(0).id)->whenDeleted.has_value());
    }

    void deleteOfATrashedPictureAsksFirst()
    {
        f.addPictures(2, QDateTime::currentDateTimeUtc());
        viewer = f.open(0);
        QVERIFY(viewer);
        const GalleryItem first = f.items.at(0);
        const QString path = f.gallery().itemPath(first);

        key(Qt::Key_Delete);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.find("confirmDeleteDialog")));
        QVERIFY(f.h->waitOpened(dialog));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Delete permanently?"));
        QCOMPARE(dialog->property("text").toString(), QStringLiteral("File: picture-1.png"));
        QVERIFY(f.h->click(f.find("cancelButton", dialog)));
        QVERIFY(f.h->waitClosed(dialog));
        QCOMPARE(count(), 2);
        QVERIFY(f.stored(first.id));
        QVERIFY(QFile::exists(path));
        QCOMPARE(f.noticeText("viewerNoticeHost"), QString());

        QVERIFY(f.h->click(f.find("trashDeleteButton")));
        QTRY_VERIFY((dialog = f.find("confirmDeleteDialog")));
        QVERIFY(f.h->waitOpened(dialog));
        QVERIFY(f.h->click(f.find("okButton", dialog)));
        QTRY_COMPARE(f.noticeText("viewerNoticeHost"), QStringLiteral("Deleted permanently"));
        QCOMPARE(f.noticeAction("viewerNoticeHost"), QString());
        QCOMPARE(count(), 1);
        QCOMPARE(currentFile(), QStringLiteral("picture-2.png"));
        QVERIFY(!f.stored(first.id));
        QVERIFY(!QFile::exists(path));
    }

    void arrowsShowWhileHoveringWhereAPictureIs()
    {
        f.addPictures(3);
        viewer = f.open(0);
        QVERIFY(viewer);
        QObject *previous = f.find("previousArrow");
        QObject *next = f.find("nextArrow");
        // The pointer leaves the window.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.h->window(), &leave);
        QTRY_VERIFY(!viewer->property("hovering").toBool());
        QTRY_VERIFY(!next->property("visible").toBool());
        QVERIFY(!previous->property("visible").toBool());
        QVERIFY(!next->property("visible").toBool());

        QTest::mouseMove(f.h->window(), QPoint(640, 400));
        QTRY_VERIFY(viewer->property("hovering").toBool());
        QVERIFY(!previous->property("enabled").toBool());
        QTRY_COMPARE(next->property("opacity").toReal(), 1.0);
        QVERIFY(!previous->property("visible").toBool());

        QVERIFY(f.h->click(next));
        QTRY_COMPARE(currentIndex(), 1);
        QTRY_COMPARE(previous->property("opacity").toReal(), 1.0);
        QVERIFY(next->property("visible").toBool());
        key(Qt::Key_Right);
        QTRY_COMPARE(currentIndex(), 2);
        QVERIFY(!next->property("enabled").toBool());
        QTRY_VERIFY(!next->property("visible").toBool());
        key(Qt::Key_Right);
        QCOMPARE(currentIndex(), 2);
    }

    void zoomedPictureNeitherPagesNorDismisses()
    {
        f.addPictures(3);
        viewer = f.open(1);
        QVERIFY(viewer);
        QObject *pages = f.find("viewerPages");
        QObject *dismiss = f.find("dismissDrag");
        QVERIFY(pages->property("interactive").toBool());
        QVERIFY(dismiss->property("enabled").toBool());

        QObject *page = nullptr;
        for (QObject *candidate : f.h->findAll("viewerPage", pages))
            if (candidate->property("index").toInt() == 1)
                page = candidate;
        QVERIFY(page);
        QMetaObject::invokeMethod(
            page, "scaleAbout", Q_ARG(QVariant, 2.0), Q_ARG(QVariant, 640.0), Q_ARG(QVariant, 400.0));
        QMetaObject::invokeMethod(page, "report");
        QVERIFY(!pages->property("interactive").toBool());
        QVERIFY(!dismiss->property("enabled").toBool());

        // A vertical swipe does not close it.
        QTest::mousePress(f.h->window(), Qt::LeftButton, {}, QPoint(640, 300));
        for (int y = 310; y <= 600; y += 10)
            QTest::mouseMove(f.h->window(), QPoint(640, y));
        QTest::mouseRelease(f.h->window(), Qt::LeftButton, {}, QPoint(640, 600));
        QVERIFY(!closed());

        // The arrow keys still page.
        key(Qt::Key_Right);
        QTRY_COMPARE(currentIndex(), 2);

        QMetaObject::invokeMethod(
            page, "scaleAbout", Q_ARG(QVariant, 1.0), Q_ARG(QVariant, 640.0), Q_ARG(QVariant, 400.0));
        QMetaObject::invokeMethod(page, "report");
        QVERIFY(pages->property("interactive").toBool());
        QVERIFY(dismiss->property("enabled").toBool());
    }

    void verticalSwipeCloses()
    {
        f.addPictures(2);
        viewer = f.open(0);
        QVERIFY(viewer);
        QSignalSpy answered(viewer, SIGNAL(answered(QVariant)));
        QTest::mousePress(f.h->window(), Qt::LeftButton, {}, QPoint(640, 300));
        for (int y = 310; y <= 500; y += 10)
            QTest::mouseMove(f.h->window(), QPoint(640, y));
        QTest::mouseRelease(f.h->window(), Qt::LeftButton, {}, QPoint(640, 500));
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(!answered.at(0).at(0).isValid() || answered.at(0).at(0).isNull());
        QCOMPARE(f.noticeText("noticeHost"), QString());
    }

    void keysCloseWithoutAResult_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Back") << int(Qt::Key_Back);
    }

    void keysCloseWithoutAResult()
    {
        QFETCH(int, key);
        f.addPictures(2);
        viewer = f.open(0);
        QVERIFY(viewer);
        QSignalSpy answered(viewer, SIGNAL(answered(QVariant)));
        this->key(Qt::Key(key));
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(!answered.at(0).at(0).isValid() || answered.at(0).at(0).isNull());
        QCOMPARE(f.stored(f.items.at(0).id)->whenDeleted, std::nullopt);
    }

    void copyTakesExactlyItsModifiers()
    {
        f.addPictures(1);
        viewer = f.open(0);
        QVERIFY(viewer);
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QCOMPARE(f.noticeText("viewerNoticeHost"), QString());

        const QStringList outcomes { QStringLiteral("Copied to clipboard"),
            QStringLiteral("Failed to copy") };
        key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(outcomes.contains(f.noticeText("viewerNoticeHost")));
        QMetaObject::invokeMethod(f.find("viewerNoticeHost"), "removeCurrent");
        key(Qt::Key_C, Qt::MetaModifier);
        QTRY_VERIFY(outcomes.contains(f.noticeText("viewerNoticeHost")));
    }

    void closingTakesItsSheetAlong()
    {
        f.addPictures(1);
        viewer = f.open(0);
        QVERIFY(viewer);
        key(Qt::Key_I, Qt::ControlModifier);
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = f.find("fileInfoSheet")));
        QVERIFY(f.h->waitOpened(sheet));
        QMetaObject::invokeMethod(viewer, "finish", Q_ARG(QVariant, QVariant()));
        QVERIFY(f.h->waitClosed(sheet));
        QTRY_VERIFY(closed());
    }

    void menuEntries_data()
    {
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("picture") << false << QStringList { "Copy", "Save as...", "File Info" };
        QTest::newRow("trashed picture") << true << QStringList { "File Info" };
    }

    void menuEntries()
    {
        QFETCH(bool, trashed);
        QFETCH(QStringList, entries);
        f.addPictures(1, trashed ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt);
        viewer = f.open(0);
        QVERIFY(viewer);
        QVERIFY(f.h->click(f.find("viewerMenuButton")));
        QObject *menu = f.find("viewerMenu");
        QVERIFY(f.h->waitOpened(menu));
        QStringList shown;
        const int n = menu->property("count").toInt();
        for (int i = 0; i < n; ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            shown << item->property("text").toString();
        }
        QCOMPARE(shown, entries);

        // File Info shows the picture's facts.
        QVERIFY(f.h->click(f.find("menu_fileInfo")));
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = f.find("fileInfoSheet")));
        QVERIFY(f.h->waitOpened(sheet));
        QCOMPARE(f.find("fileInfoName", sheet)->property("text").toString(), QStringLiteral("picture-1.png"));
        QVERIFY(f.find("fileInfoImage", sheet)
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("640x400 (")));
        QCOMPARE(f.find("fileInfoSender", sheet)->property("text").toString(), QStringLiteral("This Device"));
        QVERIFY(f.h->click(f.find("fileInfoClose", sheet)));
        QVERIFY(f.h->waitClosed(sheet));
        QVERIFY(!closed());
    }
};

QTEST_MAIN(ViewerPageTest)
#include "tst_viewer_page.moc"
