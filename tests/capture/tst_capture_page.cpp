// The capture page on the real QML over the real holders of one run of the program in a temporary
// home. Any QML warning fails the test.

#include <algorithm>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "CaptureTestSupport.h"
#include "QmlTestHarness.h"
#include "TaskWait.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/server/ServerContext.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"

namespace {

const QByteArray kCaptureWindow = R"(import QtQuick
import Orvanta
ThemedWindow {
    width: 480; height: 2000
    Loader {
        objectName: "pageLoader"
        anchors.fill: parent
        sourceComponent: CapturePage {
            objectName: "capturePage"
        }
    }
}
)";

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

class CapturePageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;

    AppContainer &container() { return *m_world->container; }

    void start(const QJsonObject &preferences = {},
        DeviceRawInfo rawInfo = { DeviceType::linux, QStringLiteral("Debian GNU/Linux 12"), 1 })
    {
        m_world = std::make_unique<ShellWorld>(preferences, LocaleSettings::Sources {}, rawInfo);
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*m_world));
        QVERIFY(h->load(kCaptureWindow));
    }

    QObject *find(const char *name, QObject *within = nullptr)
    {
        return h->find(QString::fromLatin1(name), within);
    }
    bool shown(QObject *object)
    {
        auto *item = qobject_cast<QQuickItem *>(object);
        return item && item->isVisible() && item->opacity() > 0;
    }
    // Whether any object of that name is shown: one that a Loader let go may linger a moment.
    bool shown(const char *name)
    {
        const QList<QObject *> all = h->findAll(QString::fromLatin1(name));
        return std::any_of(all.cbegin(), all.cend(), [this](QObject *object) { return shown(object); });
    }

    // A click where the item stands once placed.
    bool tap(QObject *item)
    {
        drawn();
        return h->click(item);
    }

    // Waits until the columns have placed what changed.
    void drawn() { QVERIFY(QQuickTest::qWaitForPolish(h->window(), 10000)); }

    // The shown cards of that name, top to bottom.
    QList<QQuickItem *> cards(const char *name = "deviceCard")
    {
        drawn();
        QList<QQuickItem *> items;
        for (QObject *object : h->findAll(QString::fromLatin1(name))) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (item && item->isVisible())
                items.append(item);
        }
        std::sort(items.begin(), items.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return items;
    }
    QStringList titles(const char *name = "deviceCard")
    {
        QStringList texts;
        for (QQuickItem *card : cards(name))
            texts << card->property("title").toString();
        return texts;
    }
    QQuickItem *card(const QString &title, const char *name = "deviceCard")
    {
        for (QQuickItem *item : cards(name)) {
            if (item->property("title").toString() == title)
                return item;
        }
        return nullptr;
    }
    // The display chip's text ("2:"), or empty without a chip.
    QString chipText(QObject *tile)
    {
        QObject *chip = tile ? find("displayChip", tile) : nullptr;
        if (!shown(chip))
            return {};
        return find("displayNumber", chip)->property("text").toString();
    }
    QJsonValue stored(const char *key) const
    {
        return m_world->home.readPreferences().value(QStringLiteral("orvanta.") + key);
    }
    void pair(const Device &device, const std::function<void(FavoriteDevice &)> &change = {})
    {
        FavoriteDevice record = pairedRecord(device);
        if (change)
            change(record);
        waitForTask(container().pairedDevices().addOrReplacePairedDevice(record));
    }
    void registerDevice(const Device &device) { container().nearbyPresence().registerDevice(device); }
    std::optional<qint64> storedDisplay(const Device &device)
    {
        return container().pairedDevices().findByFingerprint(device.fingerprint)->monitor;
    }
    QStringList networkLog()
    {
        QStringList lines;
        for (const LogEntry &entry : container().networkLog().state())
            lines.append(entry.log);
        return lines;
    }
    bool selectMode(int index)
    {
        return tap(find(index == 0 ? "modeTab0" : "modeTab1"))
            && waitFor([&] { return stored("capture_mode").toInt() == index; });
    }

private Q_SLOTS:
    void cleanup()
    {
        h.reset();
        m_world.reset();
    }

    // Every start begins on Screen; once drawn, the stored mode follows the tab.
    void startsOnScreenAndStoresIt()
    {
        start({ { "capture_mode", 1 } });
        QVERIFY(find("modeTab0")->property("checked").toBool());
        QVERIFY(waitFor([&] { return stored("capture_mode").toInt() == 0; }));
        QVERIFY(m_world->discovery.calls.contains(QStringLiteral("quickScan")));

        QVERIFY(selectMode(1));
        QVERIFY(find("modeTab1")->property("checked").toBool());
        QCOMPARE(container().settings().state().captureMode, 1);

        // A page made anew (another home tab and back) keeps the mode of this run.
        QObject *loader = find("pageLoader");
        loader->setProperty("active", false);
        loader->setProperty("active", true);
        auto *page = loader->property("item").value<QObject *>();
        QVERIFY(page);
        QVERIFY(find("modeTab1", page)->property("checked").toBool());
        QTRY_VERIFY(page->property("firstFrameSeen").toBool());
        QCOMPARE(stored("capture_mode").toInt(), 1);
    }

    void listsPairedFirstAndFiltersByType()
    {
        start();
        const Device a = nearbyDevice("A", DeviceType::mac, "10.0.1.1");
        const Device c = nearbyDevice("C", DeviceType::windows, "10.0.1.2");
        const Device b = nearbyDevice("B", DeviceType::windows, "10.0.1.3");
        pair(b);
        pair(a);
        for (const Device &device : { a, c, b, nearbyDevice("Phone", DeviceType::android, "10.0.1.4") })
            registerDevice(device);
        QTRY_COMPARE(titles(), (QStringList { "B", "A", "C *" }));

        // The menu stays open while windows is unticked and ticked again; each tap is stored.
        QVERIFY(tap(find("deviceTypeFilter")));
        QObject *menu = find("deviceTypeFilterMenu");
        QVERIFY(h->waitOpened(menu));
        QObject *windows = find("filterEntry3", menu);
        QCOMPARE(find("filterBox", windows)->property("name").toString(), "check_box");
        QSignalSpy settingsChanges(&container().settings(), &SettingsNotifier::stateChanged);
        QVERIFY(tap(windows));
        QCOMPARE(stored("hide_device_types").toInt(), 1 << 3);
        QCOMPARE(find("filterBox", windows)->property("name").toString(), "check_box_outline_blank");
        QTRY_COMPARE(titles(), QStringList { "A" });
        QVERIFY(menu->property("visible").toBool());
        QVERIFY(tap(windows));
        QCOMPARE(settingsChanges.size(), 2);
        QCOMPARE(stored("hide_device_types").toInt(), 0);
        QCOMPARE(find("filterBox", windows)->property("name").toString(), "check_box");
        QVERIFY(menu->property("visible").toBool());
        QTRY_COMPARE(titles(), (QStringList { "B", "A", "C *" }));
        QVERIFY(find("filterEntry6", menu));
        QMetaObject::invokeMethod(menu, "close");
        QVERIFY(h->waitClosed(menu));

        // Hidden unpaired devices wait under "Show more".
        container().settings().setHideUnpaired(true);
        QTRY_COMPARE(titles(), (QStringList { "B", "A" }));
        QVERIFY(!shown("hiddenSection"));
        QVERIFY(tap(find("expandButton")));
        QTRY_COMPARE(titles("hiddenDeviceCard"), QStringList { "C *" });
    }

    // A tap asks the card's device for a capture of the card's display. Nobody serves on its
    // loopback port, so the device is asked again, found gone and dropped; the display the tap
    // named stays with its paired record all the same.
    void tapCapturesWithTheCardsDisplay()
    {
        start();
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Device pc = nearbyDevice("PC", DeviceType::windows, "127.0.0.1", 3);
        pc.port = closed.serverPort();
        closed.close();
        pair(pc);
        container().networkLog().clear();
        registerDevice(pc);
        QTRY_VERIFY(card("PC"));
        QVERIFY(tap(find("tileTapArea", card("PC"))));
        QTRY_VERIFY(networkLog().contains("[TCP] Sending /CAPTURE:SCREEN to PC, 127.0.0.1"));
        QTRY_COMPARE(storedDisplay(pc), std::optional<qint64>(0));
        QTRY_VERIFY(!card("PC"));

        QVERIFY(selectMode(1));
        registerDevice(pc);
        QTRY_VERIFY(card("PC"));
        QVERIFY(tap(find("tileTapArea", card("PC"))));
        QTRY_VERIFY(networkLog().contains("[TCP] Sending /CAPTURE:WINDOW to PC, 127.0.0.1"));
        QTRY_COMPARE(storedDisplay(pc), std::nullopt);
    }

    void displayChipCyclesThroughTheDisplays()
    {
        start();
        const Device pc = nearbyDevice("PC", DeviceType::windows, "10.0.0.4", 3);
        const Device mac = nearbyDevice("Mac", DeviceType::mac, "10.0.0.5", 2);
        const Device single = nearbyDevice("Single", DeviceType::windows, "10.0.0.6", 1);
        const Device stranger = nearbyDevice("Stranger", DeviceType::windows, "10.0.0.7", 3);
        pair(pc);
        pair(mac, [](FavoriteDevice &record) { record.monitor = 3; });
        pair(single);
        for (const Device &device : { pc, mac, single, stranger })
            registerDevice(device);
        QTRY_VERIFY(card("Stranger *"));

        QCOMPARE(chipText(card("PC")), "1:");
        // Each tap stores the next display in the record, and the chip shows what is stored.
        for (const auto &[expected, display] :
            { std::pair { "2:", 1 }, std::pair { "3:", 2 }, std::pair { "1:", 0 } }) {
            QVERIFY(tap(find("displayChip", card("PC"))));
            QTRY_COMPARE(chipText(card("PC")), QString::fromLatin1(expected));
            QCOMPARE(storedDisplay(pc), std::optional<qint64>(display));
        }

        // A stored display the device no longer has: shown as stored, one tap goes back to the first.
        QCOMPARE(chipText(card("Mac")), "4:");
        QVERIFY(tap(find("displayChip", card("Mac"))));
        QTRY_COMPARE(chipText(card("Mac")), "1:");
        QCOMPARE(storedDisplay(mac), std::optional<qint64>(0));

        QCOMPARE(chipText(card("Single")), QString());
        QCOMPARE(chipText(card("Stranger *")), QString());

        // Window mode: no chip anywhere, this computer's tile included.
        QVERIFY(selectMode(1));
        QTRY_COMPARE(chipText(card("PC")), QString());
        QCOMPARE(chipText(card("Mac")), QString());
        QCOMPARE(chipText(find("thisDeviceTile")), QString());
    }

    void marksUnpairedCards()
    {
        start();
        const Device named = nearbyDevice("Named", DeviceType::windows, "10.0.0.4");
        const Device halfway = nearbyDevice("Halfway", DeviceType::windows, "10.0.0.5");
        const Device stranger
            = nearbyDevice("Line\nBreak", DeviceType::mac, "10.0.0.6", std::nullopt, std::nullopt);
        pair(named, [](FavoriteDevice &record) { record.editedAlias = QStringLiteral("Office"); });
        pair(halfway, [](FavoriteDevice &record) { record.pairId.reset(); });
        for (const Device &device : { named, halfway, stranger })
            registerDevice(device);
        QTRY_COMPARE(titles(), (QStringList { "Office", "Halfway *", "Line Break *" }));
        for (QQuickItem *tile : cards())
            QVERIFY(find("deviceTitle", tile)->property("width").toDouble() > 0);
        // Without a model the type's name stands in.
        QCOMPARE(find("deviceModelText", card("Line Break *"))->property("text").toString(), "Mac");
        QCOMPARE(find("deviceIpText", card("Line Break *"))->property("text").toString(), "10.0.0.6");
    }

    // The card of the sending device shows the whole transfer's progress, weighted by file size.
    void showsProgressOfTheIncomingTransfer()
    {
        start();
        const Device sender = nearbyDevice("Sender", DeviceType::windows, "10.0.0.4");
        const Device other = nearbyDevice("Other", DeviceType::windows, "10.0.0.5");
        pair(sender);
        for (const Device &device : { sender, other })
            registerDevice(device);
        QTRY_VERIFY(card("Sender"));
        QVERIFY(waitForTask(container().server().startServer(QStringLiteral("Me"), 0)));

        ServerParts parts { container().settings(), container().security(), container().pairedDevices(),
            container().pairingApprover(), container().preferences(), container().deviceRawInfo(), {} };
        ServerContext server(parts, container().server());
        const auto file = [](const char *id, qint64 size, FileStatus status) {
            return std::pair { QString::fromLatin1(id),
                ReceivingFile {
                    .file = FileDto { .id = QString::fromLatin1(id), .fileName = "a.png", .size = size },
                    .status = status } };
        };
        const auto receive = [&](const Device &from, std::map<QString, ReceivingFile> files) {
            server.update([&](const ServerState &state) {
                return state.copyWith({ .session
                    = ReceiveSessionState { .sessionId = "s1", .sender = from, .files = std::move(files) } });
            });
        };
        const auto bar = [&](const char *title) { return find("transferProgress", card(title)); };

        receive(sender, { file("f1", 1000, FileStatus::sending) });
        container().transferProgress().setProgress("s1", "f1", 0.4);
        QTRY_VERIFY(shown(bar("Sender")));
        QCOMPARE(bar("Sender")->property("value").toDouble(), 0.4);
        QTRY_VERIFY(!shown(find("deviceIpText", card("Sender"))));
        QVERIFY(!shown(bar("Other *")));
        QVERIFY(shown(find("deviceIpText", card("Other *"))));

        receive(sender, { file("f1", 1000, FileStatus::sending), file("f2", 500, FileStatus::skipped) });
        QTRY_COMPARE(bar("Sender")->property("value").toDouble(), 0.4);
        receive(sender, { file("f1", 1000, FileStatus::skipped), file("f2", 500, FileStatus::skipped) });
        QTRY_COMPARE(bar("Sender")->property("value").toDouble(), 0.0);

        // From another address: the card shows model and address again.
        receive(nearbyDevice("Elsewhere", DeviceType::windows, "10.0.0.9"),
            { file("f1", 1000, FileStatus::sending) });
        QTRY_VERIFY(!shown(bar("Sender")));
        QVERIFY(shown(find("deviceIpText", card("Sender"))));
    }

    void placeholderStandsInForMissingCards()
    {
        // This computer unticked: nothing in the main list.
        start({ { "hide_device_types", 1 << 6 } });
        QObject *placeholder = find("device-placeholder");
        QTRY_VERIFY(shown(placeholder));
        QVERIFY(!shown(find("placeholderShimmer")));
        QVERIFY(!shown("thisDeviceTile"));

        // Open "Show more": the hint, the help button and this computer's tile, without devices.
        QVERIFY(tap(find("expandButton")));
        QTRY_VERIFY(shown("desktopOnlyHint"));
        QVERIFY(shown("needHelpButton"));
        QTRY_VERIFY(shown("thisDeviceTile"));

        // The first card after a frame without cards takes the placeholder's place at once.
        QObject *switcher = find("placeholderSwitcher");
        registerDevice(nearbyDevice("PC", DeviceType::windows, "10.0.0.4"));
        QTRY_VERIFY(card("PC *"));
        QCOMPARE(switcher->property("height").toDouble(), 0.0);

        // A scan with cards listed: the shimmering placeholder above them, grown in over time.
        container().nearbyDevices().setScanning(true);
        QTRY_VERIFY(shown(find("placeholderShimmer")));
        QVERIFY(switcher->property("height").toDouble()
            < find("device-placeholder")->property("implicitHeight").toDouble());
        QTRY_COMPARE(switcher->property("height").toDouble(),
            find("device-placeholder")->property("implicitHeight").toDouble());
        QVERIFY(qobject_cast<QQuickItem *>(switcher)->mapToScene({}).y() < card("PC *")->mapToScene({}).y());
    }

    void thisComputersTile()
    {
        start({ { "alias", "Studio" } }, { DeviceType::linux, QStringLiteral("Debian GNU/Linux 12"), 3 });
        QObject *tile = find("thisDeviceTile");
        QTRY_VERIFY(shown(tile));
        QCOMPARE(tile->property("title").toString(), "This Device");
        QCOMPARE(find("deviceModelText", tile)->property("text").toString(), "Debian GNU/Linux 12");
        QCOMPARE(find("deviceIpText", tile)->property("text").toString(), "Studio");
        QCOMPARE(tile->property("heroTag").toString(), "this_device");
        QCOMPARE(chipText(tile), "1:");
        for (const char *expected : { "2:", "3:", "1:" }) {
            QVERIFY(tap(find("displayChip", tile)));
            QTRY_COMPARE(chipText(tile), QString::fromLatin1(expected));
        }

        // Unticked in the filter: it moves under "Show more".
        container().settings().setHideDeviceTypes({ DeviceType::thisDevice });
        QTRY_VERIFY(!shown("thisDeviceTile"));
        QVERIFY(tap(find("expandButton")));
        QTRY_VERIFY(shown(find("thisDeviceTile", find("hiddenSection"))));
    }

    void oneDisplayGivesNoChip()
    {
        start();
        QTRY_VERIFY(shown("thisDeviceTile"));
        QCOMPARE(chipText(find("thisDeviceTile")), QString());
        QCOMPARE(find("capturePage")->property("thisDeviceDisplay").toInt(), -1);
    }
};

QTEST_MAIN(CapturePageTest)
#include "tst_capture_page.moc"
