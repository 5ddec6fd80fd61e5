#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "SettingsPageFixture.h"
#include "core/platform/AutoStart.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

namespace {

// An earlier run's network settings, so that every stored value shows whether it was written.
QJsonObject earlierNetwork()
{
    return { { "port", 5001 }, { "multicast_group", "239.1.1.1" }, { "multicast_port", 6001 },
        { "scan_ip_range", "10.0.0.1-20" }, { "multicast_scan", true }, { "mdns_scan", true },
        { "full_net_scan", true } };
}

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

    SettingsPageFixture f;

    // Waits until the page's work after a saved network form has run to its end.
    void waitForRediscovery()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            f.world->discovery.calls.contains(QStringLiteral("restartDiscovery")), 15000);
    }

private slots:
    void cleanup() { f.stop(); }

    void networkDialogChecksEveryField_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("multicast");
        QTest::addColumn<QString>("range");
        // Empty when the form is stored; else the field that shows the error, and the error.
        QTest::addColumn<QString>("refusedField");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("storedPort");
        QTest::addColumn<QString>("storedGroup");
        QTest::addColumn<QJsonValue>("storedMulticastPort");
        QTest::addColumn<QJsonValue>("storedRange");

        const QJsonValue absent(QJsonValue::Undefined);
        const QString stored;
        // clang-format off
        QTest::newRow("group alone, blank range")
            << "49283" << "224.0.0.192" << "   " << stored << stored
            << 49283 << "224.0.0.192" << absent << absent;
        QTest::newRow("group and port, range as typed")
            << "5000" << "224.0.0.192:5000" << " 192.168.1.10-50 " << stored << stored
            << 5000 << "224.0.0.192" << QJsonValue(5000) << QJsonValue("192.168.1.10-50");
        QTest::newRow("empty port is the default")
            << "" << "239.255.255.250" << "192.168.1.10-192.168.1.99" << stored << stored
            << 49283 << "239.255.255.250" << absent << QJsonValue("192.168.1.10-192.168.1.99");
        QTest::newRow("letters cannot be typed into the port")
            << "5a0b0c0" << "224.0.0.192" << "" << stored << stored
            << 5000 << "224.0.0.192" << absent << absent;
        QTest::newRow("port above 65535") << "70000" << "224.0.0.192" << "" << "portField" << "Invalid port";
        QTest::newRow("port 0") << "0" << "224.0.0.192" << "" << "portField" << "Invalid port";
        QTest::newRow("unicast group") << "5000" << "192.168.0.1" << "" << "multicastField" << "Invalid multicast group";
        QTest::newRow("empty group") << "5000" << "" << "" << "multicastField" << "Invalid multicast group";
        QTest::newRow("group port not a number") << "5000" << "224.0.0.192:abc" << "" << "multicastField" << "Invalid port";
        QTest::newRow("group port above 65535") << "5000" << "224.0.0.192:70000" << "" << "multicastField" << "Invalid port";
        QTest::newRow("two group ports") << "5000" << "224.0.0.192:5000:7" << "" << "multicastField" << "Invalid multicast group";
        QTest::newRow("range ends below its start") << "5000" << "224.0.0.192" << "192.168.1.50-10" << "rangeField" << "Invalid IP range";
        QTest::newRow("public range") << "5000" << "224.0.0.192" << "8.8.8.1-20" << "rangeField" << "Invalid IP range";
        QTest::newRow("range larger than a LAN") << "5000" << "224.0.0.192" << "10.0.0.1-10.1.0.1" << "rangeField" << "Invalid IP range";
        // clang-format on
    }

    void networkDialogChecksEveryField()
    {
        QFETCH(QString, port);
        QFETCH(QString, multicast);
        QFETCH(QString, range);
        QFETCH(QString, refusedField);
        QFETCH(QString, error);

        f.start(earlierNetwork());
        QObject *dialog = f.openFrom("portRow", "networkSettingsDialog");
        QVERIFY(dialog);
        QCOMPARE(f.find("portField", dialog)->property("text").toString(), QStringLiteral("5001"));
        QCOMPARE(
            f.find("multicastField", dialog)->property("text").toString(), QStringLiteral("239.1.1.1:6001"));
        QCOMPARE(f.find("rangeField", dialog)->property("text").toString(), QStringLiteral("10.0.0.1-20"));

        const QJsonObject before = f.preferences();
        QVERIFY(f.typeInto(f.find("portField", dialog), port));
        QVERIFY(f.typeInto(f.find("multicastField", dialog), multicast));
        QVERIFY(f.typeInto(f.find("rangeField", dialog), range));
        QVERIFY(f.h->click(f.find("okButton", dialog)));

        if (!refusedField.isEmpty()) {
            QVERIFY(dialog->property("visible").toBool());
            QObject *input = f.find(refusedField, dialog)->parent();
            QObject *message = f.find("fieldError", input);
            QVERIFY(message && message->property("visible").toBool());
            QCOMPARE(message->property("text").toString(), error);
            QCOMPARE(f.preferences(), before);
            // Editing the field takes the error away.
            QVERIFY(f.typeInto(f.find(refusedField, dialog), QStringLiteral("1")));
            QVERIFY(!message->property("visible").toBool());
            return;
        }

        QFETCH(int, storedPort);
        QFETCH(QString, storedGroup);
        QFETCH(QJsonValue, storedMulticastPort);
        QFETCH(QJsonValue, storedRange);
        QVERIFY(f.h->waitClosed(dialog));
        waitForRediscovery();
        QCOMPARE(f.stored("port"), QJsonValue(storedPort));
        QCOMPARE(f.stored("multicast_group"), QJsonValue(storedGroup));
        QCOMPARE(f.stored("multicast_port"), storedMulticastPort);
        QCOMPARE(f.stored("scan_ip_range"), storedRange);
    }

    void networkDialogStoresTheSwitchesOnlyOnOk()
    {
        f.start(earlierNetwork());
        QObject *dialog = f.openFrom("portRow", "networkSettingsDialog");
        QVERIFY(dialog);
        QVERIFY(f.h->click(f.find("switch", f.find("multicastScanRow", dialog))));
        QVERIFY(!f.find("multicastField", dialog)->property("enabled").toBool());
        QVERIFY(f.h->click(f.find("switch", f.find("fullNetScanRow", dialog))));
        QVERIFY(f.h->click(f.find("cancelButton", dialog)));
        QVERIFY(f.h->waitClosed(dialog));
        QCOMPARE(f.stored("multicast_scan"), QJsonValue(true));

        dialog = f.openFrom("portRow", "networkSettingsDialog");
        QVERIFY(dialog);
        QVERIFY(f.h->click(f.find("switch", f.find("mdnsScanRow", dialog))));
        QVERIFY(f.h->click(f.find("okButton", dialog)));
        QVERIFY(f.h->waitClosed(dialog));
        waitForRediscovery();
        QCOMPARE(f.stored("multicast_scan"), QJsonValue(true));
        QCOMPARE(f.stored("mdns_scan"), QJsonValue(false));
        QCOMPARE(f.stored("full_net_scan"), QJsonValue(true));
    }

    void savingTheSamePortRestartsServerAndDiscovery()
    {
        f.start({ { "port", 0 } });
        waitForTask(f.world->operations->startServerFromSettings());
        const std::shared_ptr<QObject> first = f.world->container->server().state()->httpServer;
        f.world->container->nearbyPresence().registerDevice(
            Device { .ip = "192.168.1.20", .port = 49283, .fingerprint = "ab", .alias = "Peer" });
        QVERIFY(!f.world->container->nearbyDevices().state().devices.empty());

        QObject *dialog = f.openFrom("portRow", "networkSettingsDialog");
        QVERIFY(dialog);
        QVERIFY(f.typeInto(f.find("portField", dialog), QStringLiteral("49283")));
        QTest::keyClick(f.h->window(), Qt::Key_Return);
        QVERIFY(f.h->waitClosed(dialog));

        waitForRediscovery();
        QTRY_VERIFY(f.world->discovery.calls.contains(QStringLiteral("smartScan(quick)")));
        const std::optional<ServerState> &server = f.world->container->server().state();
        QVERIFY(server);
        QVERIFY(server->httpServer != first);
        QCOMPARE(server->port, 49283);
        QVERIFY(f.world->container->nearbyDevices().state().devices.empty());
        QCOMPARE(f.subtitle("portRow"), QStringLiteral("49283"));
    }

    void portTakenShowsErrorAndStillRediscovers()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::AnyIPv4, 0));
        f.start();
        QObject *dialog = f.openFrom("portRow", "networkSettingsDialog");
        QVERIFY(dialog);
        QVERIFY(f.typeInto(f.find("portField", dialog), QString::number(taken.serverPort())));
        QVERIFY(f.h->click(f.find("okButton", dialog)));

        QTRY_VERIFY_WITH_TIMEOUT(f.currentNotice(), 15000);
        QCOMPARE(f.currentNotice()->property("kind").toString(), QStringLiteral("error"));
        waitForRediscovery();
        QVERIFY(!f.world->container->server().state());
        QVERIFY(!f.world->discovery.calls.contains(QStringLiteral("smartScan(quick)")));
        QCOMPARE(f.stored("port"), QJsonValue(int(taken.serverPort())));
    }

    void deviceNameRestartsTheServerUnderIt()
    {
        f.start({ { "alias", "Desk" }, { "port", 0 } });
        QObject *dialog = f.openFrom("deviceNameRow", "deviceNameDialog");
        QVERIFY(dialog);
        QVERIFY(f.typeInto(f.find("textField", dialog), QStringLiteral("   ")));
        QTest::keyClick(f.h->window(), Qt::Key_Return);
        QVERIFY(f.h->waitClosed(dialog));
        QCOMPARE(f.stored("alias"), QJsonValue("Desk"));
        QVERIFY(!f.world->container->server().state());

        dialog = f.openFrom("deviceNameRow", "deviceNameDialog");
        QVERIFY(dialog);
        QVERIFY(f.typeInto(f.find("textField", dialog), QStringLiteral("  Laptop ")));
        QTest::keyClick(f.h->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            f.world->discovery.calls.contains(QStringLiteral("smartScan(quick)")), 15000);
        QCOMPARE(f.stored("alias"), QJsonValue("Laptop"));
        QCOMPARE(f.world->container->server().state()->alias, QStringLiteral("Laptop"));
        // Port 0 took a free port; the settings hold the one the server uses.
        QCOMPARE(f.stored("port").toInteger(), f.world->container->server().state()->port);
        QCOMPARE(f.subtitle("deviceNameRow"), QStringLiteral("Laptop"));
    }

    void failedWriteKeepsTheSwitchAndSaysSo()
    {
        f.start();
        QVERIFY(f.switchOn("includeCursorRow"));
        f.blockWrites();
        QVERIFY(f.h->click(f.find("includeCursorRow")));
        QTRY_VERIFY(f.currentNotice());
        QCOMPARE(f.currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QVERIFY(f.switchOn("includeCursorRow"));
        QVERIFY(f.world->container->settings().state().includeCursor);
    }

    void autostartSwitchWritesTheEntry()
    {
        f.start();
        const QString entry = AutoStart::entryPath();
        QVERIFY(f.switchOn("autostartRow"));
        QVERIFY(f.h->click(f.find("autostartRow")));
        QCOMPARE(f.stored("autostart"), QJsonValue(false));
        QVERIFY(!f.switchOn("autostartRow"));
        QVERIFY(f.h->click(f.find("autostartRow")));
        QCOMPARE(f.stored("autostart"), QJsonValue(true));
        QVERIFY(QFile::exists(entry));
        QVERIFY(f.h->click(f.find("autostartRow")));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(QDir(QFileInfo(entry).path()).removeRecursively());

        // A file where the autostart folder should be: the entry cannot be written. The setting
        // keeps the user's choice all the same.
        QFile blocker(QFileInfo(entry).path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(f.h->click(f.find("autostartRow")));
        QTRY_VERIFY(f.currentNotice());
        QCOMPARE(
            f.currentNotice()->property("message").toString(), QStringLiteral("Failed to edit autostart"));
        QVERIFY(f.switchOn("autostartRow"));
        QCOMPARE(f.stored("autostart"), QJsonValue(true));
    }

    // Where the desktop shows no tray the window cannot close to it: the close-to-tray row is off
    // and says why, and a tap changes nothing. The stored choice waits; the page asks again each
    // time it is shown, so a tray that comes back brings the choice back.
    void closeToTrayRowWithoutATray()
    {
        f.trayShown = false;
        f.start();
        QObject *row = f.find("closeToTrayRow");
        QVERIFY(!f.switchOn("closeToTrayRow"));
        QVERIFY(!row->property("enabled").toBool());
        QCOMPARE(f.subtitle("closeToTrayRow"),
            QStringLiteral("No tray on this desktop: closing minimizes the window"));
        QVERIFY(f.h->click(row));
        QVERIFY(f.world->container->settings().state().closeToTray);
        QVERIFY(!f.switchOn("closeToTrayRow"));

        f.trayShown = true;
        auto *page = qobject_cast<QQuickItem *>(f.find("settingsPage"));
        page->setVisible(false);
        page->setVisible(true);
        QVERIFY(row->property("enabled").toBool());
        QVERIFY(f.switchOn("closeToTrayRow"));
        QCOMPARE(f.subtitle("closeToTrayRow"), QString());
    }

    void quickOptionsSheetAndSettingsShareTheSwitches()
    {
        f.start({ { "port", 0 } }, {},
            "import QtQuick\nimport Orvanta\nThemedWindow { width: 1000; height: 760\n AppRoot {} }\n");
        QTRY_VERIFY_WITH_TIMEOUT(f.h->singleton("Shell")->property("startupDone").toBool(), 15000);
        QObject *button = f.find("homeFloatingButton");
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("Quick Options"));
        QVERIFY(f.h->click(button));
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = f.find("quickOptionsSheet")) && f.h->waitOpened(sheet));
        QCOMPARE(f.find("sheetTitle", sheet)->property("text").toString(), QStringLiteral("Quick Options"));

        QObject *settingsTab = f.find("settingsTab");
        QVERIFY(f.switchOn("includeCursorRow", settingsTab));
        QVERIFY(f.h->click(f.find("includeCursorRow", sheet)));
        QCOMPARE(f.stored("include_cursor"), QJsonValue(false));
        QVERIFY(!f.switchOn("includeCursorRow", sheet));
        QVERIFY(!f.switchOn("includeCursorRow", settingsTab));
        QVERIFY(f.h->click(f.find("switch", f.find("previewCapturesRow", sheet))));
        QCOMPARE(f.stored("preview_captures"), QJsonValue(false));
        QVERIFY(!f.switchOn("previewCapturesRow", settingsTab));

        QVERIFY(f.h->click(f.find("closeButton", sheet)));
        QVERIFY(f.h->waitClosed(sheet));
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
