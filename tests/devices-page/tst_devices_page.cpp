#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "DevicesPageFixture.h"
#include "ListModelChanges.h"
#include "TestInstance.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/client/PeerClient.h"
#include "ui/devices/PairedDeviceList.h"

Q_DECLARE_METATYPE(QList<FavoriteDevice>)

class TestDevicesPage : public QObject
{
    Q_OBJECT

    DevicesPageFixture f;

    const QList<FavoriteDevice> threePeers { pairedPeer(QStringLiteral("Alpha")),
        pairedPeer(QStringLiteral("Beta"), DeviceType::mac),
        pairedPeer(QStringLiteral("Gamma"), DeviceType::linux) };

    // Presses the handle of `row`, moves the pointer down by `dy` (up when negative) in small
    // steps as a hand would, and lets go.
    void dragRow(QQuickItem *row, int dy)
    {
        auto *handle = qobject_cast<QQuickItem *>(f.find(QStringLiteral("dragHandle"), row));
        QVERIFY(handle);
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QQuickWindow *window = f.h->window();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        const int steps = 16;
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(window, start + QPoint(0, dy * step / steps), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    QObject *list() const { return f.find(QStringLiteral("pairedDeviceList")); }

    bool serverRestarted(const std::shared_ptr<QObject> &before) const
    {
        const std::optional<ServerState> &now = f.world->container->server().state();
        return !now || now->httpServer != before;
    }

    // Answers the name dialog of the header's edit button with `text`.
    void renameTo(const QString &text)
    {
        QObject *dialog = f.openFrom(f.find(QStringLiteral("editNameButton")), "deviceNameDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Device name"));
        QCOMPARE(f.find(QStringLiteral("textField"), dialog)->property("text").toString(),
            f.world->container->settings().state().deviceName);
        QVERIFY(f.typeInto(f.find(QStringLiteral("textField"), dialog), text));
        QTest::keyClick(f.h->window(), Qt::Key_Return);
        QVERIFY(f.h->waitClosed(dialog));
    }

private slots:
    void cleanup() { f.stop(); }

    // The page's list follows the store row by row: a record that comes, goes, changes or moves
    // touches its own row only.
    void pairedListFollowsTheStoreRowByRow_data()
    {
        QTest::addColumn<QList<FavoriteDevice>>("after");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("names");

        const FavoriteDevice &alpha = threePeers[0];
        const FavoriteDevice &beta = threePeers[1];
        const FavoriteDevice &gamma = threePeers[2];
        FavoriteDevice renamed = beta;
        renamed.editedAlias = QStringLiteral("Office");
        QTest::newRow("unchanged") << QList { alpha, beta, gamma } << QStringList()
                                   << QStringList { "Alpha", "Beta", "Gamma" };
        QTest::newRow("one added") << QList { alpha, beta, gamma, pairedPeer(QStringLiteral("Delta")) }
                                   << QStringList { "+3" }
                                   << QStringList { "Alpha", "Beta", "Gamma", "Delta" };
        QTest::newRow("one deleted") << QList { alpha, gamma } << QStringList { "-1" }
                                     << QStringList { "Alpha", "Gamma" };
        QTest::newRow("one renamed") << QList { alpha, renamed, gamma } << QStringList { "~1:listItem" }
                                     << QStringList { "Alpha", "Office", "Gamma" };
        QTest::newRow("last to the top") << QList { gamma, alpha, beta } << QStringList { "2>0" }
                                         << QStringList { "Gamma", "Alpha", "Beta" };
        QTest::newRow("first to the end") << QList { beta, gamma, alpha } << QStringList { "1>0", "2>1" }
                                          << QStringList { "Beta", "Gamma", "Alpha" };
        QTest::newRow("an id twice: the first stays") << QList { alpha, beta, gamma,
            renamed } << QStringList() << QStringList { "Alpha", "Beta", "Gamma" };
    }
    void pairedListFollowsTheStoreRowByRow()
    {
        QFETCH(QList<FavoriteDevice>, after);
        QFETCH(QStringList, events);
        QFETCH(QStringList, names);
        PairedDeviceList list;
        list.setRecords(threePeers);
        ListModelChanges changes(list);
        list.setRecords(after);
        QCOMPARE(changes.events, events);
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.index(row).data(PairedDeviceList::ListItemRole).toMap().value("name").toString();
        QCOMPARE(shown, names);
        QCOMPARE(list.count(), int(names.size()));
    }

    // A row moved on the page lands at once; the store catches up.
    void aMovedRowLandsAtOnce()
    {
        PairedDeviceList list;
        list.setRecords(threePeers);
        ListModelChanges changes(list);
        QVERIFY(list.moveRecord(0, 2));
        QVERIFY(list.moveRecord(2, 0));
        QVERIFY(!list.moveRecord(1, 1));
        QVERIFY(!list.moveRecord(0, 3));
        QCOMPARE(changes.events, (QStringList { "0>3", "2>0" }));
        list.setRecords(threePeers);
        QCOMPARE(changes.events.size(), 2);
    }

    void withoutPairedDevicesShowsHeaderAndEmptyText()
    {
        f.start();
        QObject *empty = f.find(QStringLiteral("noPairedDevices"));
        QVERIFY(empty);
        QVERIFY(empty->property("visible").toBool());
        QCOMPARE(empty->property("text").toString(), QStringLiteral("No paired devices"));
        // No server runs yet: the name other devices would see is not there.
        QObject *alias = f.find(QStringLiteral("thisDeviceAlias"));
        QVERIFY(alias && alias->property("visible").toBool());
        QCOMPARE(alias->property("text").toString(), QStringLiteral("-"));
        QVERIFY(f.h->findAll(QStringLiteral("dragHandle")).isEmpty());
        QVERIFY(f.rows().isEmpty());

        // The first pairing turns the text into a list, and the last deletion back.
        waitForTask(f.world->container->pairedDevices().addOrReplacePairedDevice(pairedPeer("Alpha")));
        QTRY_COMPARE(f.shownNames(), QStringList { "Alpha" });
        QVERIFY(!empty->property("visible").toBool());
        waitForTask(f.world->container->pairedDevices().removePairedDevice("fp-alpha"));
        QTRY_VERIFY(empty->property("visible").toBool());
    }

    void rowsShowTheUsersNameForThePeer()
    {
        FavoriteDevice renamed = pairedPeer(QStringLiteral("Beta"));
        renamed.editedAlias = QStringLiteral("Office\nPC");
        f.start({ pairedPeer(QStringLiteral("<b>Alpha</b>")), renamed });
        QCOMPARE(f.shownNames(), (QStringList { "<b>Alpha</b>", "Office PC" }));
        QCOMPARE(f.find(QStringLiteral("deviceTitle"), f.rows().first())->property("textFormat").toInt(),
            int(Qt::PlainText));
        QCOMPARE(f.h->findAll(QStringLiteral("dragHandle")).size(), 2);
    }

    void layoutFollowsTheRoomThereIs_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("rowRadius");
        QTest::addColumn<double>("cardX");

        // Narrow: the list fills the width with square rows, the card keeps its own margins.
        QTest::newRow("narrow") << 420 << 0.0 << 0.0 << 0.0 << 16.0;
        // Compact, but room for the full content width: centred and rounded.
        QTest::newRow("compact with room") << 600 << 50.0 << 8.0 << 16.0 << 0.0;
        QTest::newRow("wide") << 900 << 200.0 << 16.0 << 16.0 << 0.0;
    }

    void layoutFollowsTheRoomThereIs()
    {
        QFETCH(int, windowWidth);
        QFETCH(double, side);
        QFETCH(double, top);
        QFETCH(double, rowRadius);
        QFETCH(double, cardX);

        f.start(threePeers);
        QVERIFY(f.h->setWindowWidth(windowWidth));
        const QVariantMap padding = list()->property("padding").toMap();
        QCOMPARE(padding.value("left").toDouble(), side);
        QCOMPARE(padding.value("right").toDouble(), side);
        QCOMPARE(padding.value("top").toDouble(), top);
        QCOMPARE(padding.value("bottom").toDouble(), top);
        auto *row = f.rows().first();
        QCOMPARE(row->property("background").value<QObject *>()->property("radius").toDouble(), rowRadius);
        QCOMPARE(row->mapToScene({}).x(), side);
        QCOMPARE(row->width(), windowWidth - 2 * side);
        auto *card = f.h->find<QQuickItem>(QStringLiteral("thisDeviceCard"));
        QCOMPARE(card->x(), cardX);
        // The handle invites a grab.
        QCOMPARE(f.find(QStringLiteral("dragArea"), row)->property("cursorShape").toInt(),
            int(Qt::OpenHandCursor));
    }

    void draggingAHandleReorders_data()
    {
        QTest::addColumn<int>("row");
        // In rows: how far the pointer moves.
        QTest::addColumn<double>("rowsMoved");
        // Empty when nothing is reported.
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("first below the third")
            << 0 << 2.4 << QList<int> { 0, 2 } << QStringList { "Beta", "Gamma", "Alpha" };
        QTest::newRow("first past the end")
            << 0 << 6.0 << QList<int> { 0, 2 } << QStringList { "Beta", "Gamma", "Alpha" };
        QTest::newRow("third to the top")
            << 2 << -2.4 << QList<int> { 2, 0 } << QStringList { "Gamma", "Alpha", "Beta" };
        QTest::newRow("first one down")
            << 0 << 1.2 << QList<int> { 0, 1 } << QStringList { "Beta", "Alpha", "Gamma" };
        QTest::newRow("second a little")
            << 1 << 0.3 << QList<int> {} << QStringList { "Alpha", "Beta", "Gamma" };
    }

    void draggingAHandleReorders()
    {
        QFETCH(int, row);
        QFETCH(double, rowsMoved);
        QFETCH(QList<int>, reported);
        QFETCH(QStringList, order);

        f.start(threePeers);
        QSignalSpy reorders(list(), SIGNAL(reorder(int, int)));
        const QList<QQuickItem *> rows = f.rows();
        QCOMPARE(rows.size(), 3);
        dragRow(rows[row], int(rowsMoved * rows[row]->height()));

        if (reported.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(reorders.size(), 0);
        } else {
            QTRY_COMPARE(reorders.size(), 1);
            QCOMPARE(reorders.first().at(0).toInt(), reported[0]);
            QCOMPARE(reorders.first().at(1).toInt(), reported[1]);
        }
        QTRY_COMPARE(f.shownNames(), order);
        QCOMPARE(f.storedNames(), order);
        // The store, not only the screen: a new start reads the same order.
        QCOMPARE(readPairedDevices(f.world->container->preferences()).size(), 3);
        QCOMPARE(readPairedDevices(f.world->container->preferences()).first().alias, order.first());
        QCOMPARE(list()->property("draggedIndex").toInt(), -1);
    }

    void deletingAsksFirst()
    {
        f.start(threePeers);
        auto deleteButtonOf
            = [this](int row) { return f.find(QStringLiteral("deleteButton"), f.rows().at(row)); };

        QObject *dialog = f.openFrom(deleteButtonOf(1), "deleteDeviceDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Delete Beta?"));
        QCOMPARE(f.find(QStringLiteral("dialogText"), dialog)->property("text").toString(),
            QStringLiteral("This action cannot be undone."));
        QVERIFY(f.h->click(f.find(QStringLiteral("cancelButton"), dialog)));
        QVERIFY(f.h->waitClosed(dialog));

        dialog = f.openFrom(deleteButtonOf(1), "deleteDeviceDialog");
        QVERIFY(dialog);
        QTest::keyClick(f.h->window(), Qt::Key_Escape);
        QVERIFY(f.h->waitClosed(dialog));
        QTest::qWait(50);
        QCOMPARE(f.storedNames(), (QStringList { "Alpha", "Beta", "Gamma" }));
        QCOMPARE(f.shownNames(), (QStringList { "Alpha", "Beta", "Gamma" }));

        dialog = f.openFrom(deleteButtonOf(1), "deleteDeviceDialog");
        QVERIFY(dialog);
        QVERIFY(f.h->click(f.find(QStringLiteral("okButton"), dialog)));
        QTRY_COMPARE(f.shownNames(), (QStringList { "Alpha", "Gamma" }));
        QCOMPARE(f.storedNames(), (QStringList { "Alpha", "Gamma" }));
        QVERIFY(!f.world->container->pairedDevices().findByFingerprint(QStringLiteral("fp-beta")));
    }

    void tappingARowEditsItsOptions()
    {
        f.start(threePeers);
        QObject *dialog = f.openFrom(f.rows().at(2), "editDeviceDialog");
        QVERIFY(dialog);
        QCOMPARE(f.find(QStringLiteral("deviceNameTitle"), dialog)->property("text").toString(),
            QStringLiteral("Gamma"));
        QVERIFY(f.h->click(f.find(QStringLiteral("hideDeviceSwitch"), dialog)));
        QVERIFY(f.h->click(f.find(QStringLiteral("editNameButton"), dialog)));
        QVERIFY(f.typeInto(f.find(QStringLiteral("nameField"), dialog), QStringLiteral("Studio")));
        QVERIFY(f.h->click(f.find(QStringLiteral("okButton"), dialog)));
        QVERIFY(f.h->waitClosed(dialog));

        QTRY_COMPARE(f.shownNames(), (QStringList { "Alpha", "Beta", "Studio" }));
        const FavoriteDevice stored
            = *f.world->container->pairedDevices().findByFingerprint(QStringLiteral("fp-gamma"));
        QCOMPARE(stored.editedAlias, std::optional<QString>(QStringLiteral("Studio")));
        QVERIFY(stored.hideDevice);
        // Everything else of the record stays as it was.
        FavoriteDevice expected = threePeers[2];
        expected.editedAlias = stored.editedAlias;
        expected.hideDevice = true;
        QCOMPARE(stored, expected);

        // Cancel keeps the record as it is.
        dialog = f.openFrom(f.rows().at(0), "editDeviceDialog");
        QVERIFY(dialog);
        QVERIFY(f.h->click(f.find(QStringLiteral("hideDeviceSwitch"), dialog)));
        QVERIFY(f.h->click(f.find(QStringLiteral("cancelButton"), dialog)));
        QVERIFY(f.h->waitClosed(dialog));
        QCOMPARE(*f.world->container->pairedDevices().findByFingerprint(QStringLiteral("fp-alpha")),
            threePeers[0]);
    }

    void failedMovePutsTheRowBack()
    {
        f.start(threePeers);
        // A file where the application's folder should be: the list cannot be stored.
        const QString folder = f.world->home.appDir();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));

        const QList<QQuickItem *> rows = f.rows();
        dragRow(rows[0], int(2.4 * rows[0]->height()));
        QTRY_VERIFY(f.currentNotice());
        QCOMPARE(f.currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QTRY_COMPARE(f.shownNames(), (QStringList { "Alpha", "Beta", "Gamma" }));
        QCOMPARE(f.storedNames(), (QStringList { "Alpha", "Beta", "Gamma" }));
    }

    void sameOrBlankNameChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same name") << "Desk";
        QTest::newRow("same name with spaces") << "  Desk ";
        QTest::newRow("only spaces") << "   ";
        QTest::newRow("nothing") << "";
    }

    void sameOrBlankNameChangesNothing()
    {
        QFETCH(QString, typed);
        f.start({}, { { "alias", "Desk" } });
        waitForTask(f.world->operations->startServerFromSettings());
        const std::shared_ptr<QObject> running = f.world->container->server().state()->httpServer;
        f.world->discovery.calls.clear();

        renameTo(typed);
        QTest::qWait(100);
        QVERIFY(!serverRestarted(running));
        QVERIFY(f.world->discovery.calls.isEmpty());
        QCOMPARE(f.world->container->settings().state().deviceName, QStringLiteral("Desk"));
    }

    void newNameRestartsTheServerUnderIt()
    {
        f.start(threePeers, { { "alias", "Desk" } });
        waitForTask(f.world->operations->startServerFromSettings());
        const std::shared_ptr<QObject> first = f.world->container->server().state()->httpServer;
        QTRY_COMPARE(
            f.find(QStringLiteral("thisDeviceAlias"))->property("text").toString(), QStringLiteral("Desk"));
        f.world->container->nearbyPresence().registerDevice(
            Device { .ip = "192.168.1.20", .port = 49283, .fingerprint = "ab", .alias = "Peer" });
        QVERIFY(!f.world->container->nearbyDevices().state().devices.empty());
        f.world->discovery.calls.clear();

        renameTo(QStringLiteral("  Laptop  "));
        QTRY_VERIFY_WITH_TIMEOUT(
            f.world->discovery.calls.contains(QStringLiteral("smartScan(quick)")), 15000);
        QCOMPARE(f.world->discovery.calls, QStringList { "smartScan(quick)" });
        QVERIFY(f.world->container->nearbyDevices().state().devices.empty());
        QCOMPARE(f.world->home.readPreferences().value("orvanta.alias"), QJsonValue("Laptop"));
        const std::optional<ServerState> server = f.world->container->server().state();
        QVERIFY(server);
        QVERIFY(server->httpServer != first);
        QCOMPARE(server->alias, QStringLiteral("Laptop"));
        // The settings hold the port the server really uses.
        QCOMPARE(f.world->container->settings().state().port, server->port);
        QTRY_COMPARE(
            f.find(QStringLiteral("thisDeviceAlias"))->property("text").toString(), QStringLiteral("Laptop"));

        // Another device asking over the network hears the new name.
        TestInstance observer({ .deviceName = QStringLiteral("Observer") });
        const std::optional<Device> seen = waitForTask(
            observer.container().peerClient().requestInfo(false, QStringLiteral("127.0.0.1"), server->port));
        QVERIFY(seen);
        QCOMPARE(seen->alias, QStringLiteral("Laptop"));
    }

    void failedRestartKeepsTheNameAndSaysSo()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::AnyIPv4, 0));
        f.start({}, { { "alias", "Desk" }, { "port", int(taken.serverPort()) } });
        f.world->container->nearbyPresence().registerDevice(
            Device { .ip = "192.168.1.20", .port = 49283, .fingerprint = "ab", .alias = "Peer" });

        renameTo(QStringLiteral("Laptop"));
        QTRY_VERIFY_WITH_TIMEOUT(f.currentNotice(), 15000);
        QCOMPARE(f.currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QVERIFY(!f.currentNotice()->property("message").toString().isEmpty());
        QVERIFY(!f.world->container->server().state());
        QCOMPARE(f.world->container->settings().state().deviceName, QStringLiteral("Laptop"));
        QCOMPARE(f.world->container->settings().state().port, qint64(taken.serverPort()));
        // The rest of the change is skipped.
        QVERIFY(!f.world->container->nearbyDevices().state().devices.empty());
        QVERIFY(!f.world->discovery.calls.contains(QStringLiteral("smartScan(quick)")));
        QCOMPARE(f.find(QStringLiteral("thisDeviceAlias"))->property("text").toString(), QStringLiteral("-"));
    }
};

QTEST_MAIN(TestDevicesPage)
#include "tst_devices_page.moc"
