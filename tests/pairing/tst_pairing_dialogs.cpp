// The pairing dialogs on their own: the real QML with the real holders of one run of the program
// in a temporary home, under the application navigator and the pairing host. Any QML warning fails
// the test.

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "TestInstance.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingToken.h"
#include "ui/pairing/AddressInput.h"

Q_DECLARE_METATYPE(std::optional<AddressInput>)

namespace {

const QByteArray kScreens = R"(import QtQuick
import Orvanta
ThemedWindow {
    width: 900; height: 700
    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: Shell.navigator = navigator
    }
    PairingHost {
        objectName: "pairingHost"
        navigator: navigator
    }
    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }
}
)";

// A dialog's answer as the spy recorded it: a JavaScript value or a plain variant.
QVariant answerOf(const QSignalSpy &spy)
{
    const QVariant value = spy.first().first();
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

Device nearbyDevice(const QString &ip, const QString &fingerprint, const QString &alias)
{
    return Device {
        .ip = ip, .port = 50000, .fingerprint = fingerprint, .alias = alias, .deviceType = DeviceType::mac
    };
}

} // namespace

class TestPairingDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;

    QObject *find(const char *name, QObject *within = nullptr)
    {
        return h->find(QString::fromLatin1(name), within);
    }
    bool shown(const char *name)
    {
        auto *item = qobject_cast<QQuickItem *>(find(name));
        return item && item->isVisible();
    }
    QObject *host() { return find("pairingHost"); }

    QObject *open(const char *function, const QVariantList &arguments = {})
    {
        QVariant popup;
        if (arguments.isEmpty())
            QMetaObject::invokeMethod(host(), function, Q_RETURN_ARG(QVariant, popup));
        else
            QMetaObject::invokeMethod(host(), function, Q_RETURN_ARG(QVariant, popup),
                Q_ARG(QVariant, arguments.value(0)), Q_ARG(QVariant, arguments.value(1)));
        QObject *dialog = popup.value<QObject *>();
        return h->waitOpened(dialog) ? dialog : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*m_world));
        QVERIFY(h->load(kScreens));
    }

    void cleanup()
    {
        h.reset();
        m_world.reset();
    }

    void addressInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<AddressInput>>("expected");
        const auto at = [](const char *ip, qint64 port) {
            return std::optional(AddressInput { QString::fromLatin1(ip), port });
        };
        QTest::newRow("address alone") << "192.168.0.7" << at("192.168.0.7", 49283);
        QTest::newRow("with port") << "192.168.0.7:50000" << at("192.168.0.7", 50000);
        QTest::newRow("letters for a port") << "192.168.0.7:abc" << at("192.168.0.7", 49283);
        QTest::newRow("empty port") << "192.168.0.7:" << at("192.168.0.7", 49283);
        QTest::newRow("blanks around") << "  10.0.0.2:123 " << at("10.0.0.2", 123);
        QTest::newRow("port too big") << "10.0.0.2:70000" << std::optional<AddressInput>();
        QTest::newRow("port zero") << "10.0.0.2:0" << std::optional<AddressInput>();
        QTest::newRow("empty") << "" << std::optional<AddressInput>();
        QTest::newRow("port only") << ":50000" << std::optional<AddressInput>();
    }

    // The address is what comes before the first colon; the port what follows when it is a
    // number, else the port setting.
    void addressInput()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<AddressInput>, expected);
        QCOMPARE(parseAddressInput(text, 49283), expected);
    }

    void editDevice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("editedAlias");
        QTest::addColumn<QString>("title");
        QTest::newRow("new name") << "Study PC" << QVariant(QStringLiteral("Study PC")) << "Study PC";
        QTest::newRow("cleared") << "" << QVariant() << "Laptop";
        QTest::newRow("only blanks") << "   " << QVariant() << "Laptop";
    }

    // The name as committed: a new one becomes editedAlias, an empty one (or blanks) gives the peer
    // its own name back; the toggles are taken over; the rest of the record stays as it was.
    void editDevice()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, editedAlias);
        QFETCH(QString, title);
        const QVariantMap device { { "fingerprint", "ab12" }, { "ip", "10.0.0.3" }, { "port", 50000 },
            { "alias", "Laptop" }, { "editedAlias", "Old name" }, { "deviceType", 2 },
            { "allowCapture", true }, { "hideDevice", false }, { "name", "Old name" } };
        QObject *dialog = open("openEditDeviceDialog", { device, QVariant() });
        QVERIFY(dialog);
        QSignalSpy answered(dialog, SIGNAL(answered(QVariant)));
        QCOMPARE(find("deviceNameTitle", dialog)->property("text").toString(), QStringLiteral("Old name"));
        QVERIFY(h->click(find("editNameButton", dialog)));
        find("nameField", dialog)->setProperty("text", typed);
        QVERIFY(h->click(find("submitNameButton", dialog)));
        QTRY_COMPARE(find("deviceNameTitle", dialog)->property("text").toString(), title);
        QVERIFY(h->click(find("allowCaptureSwitch", dialog)));
        QVERIFY(h->click(find("okButton", dialog)));
        QTRY_COMPARE(answered.size(), 1);

        const QVariantMap result = answerOf(answered).toMap();
        QCOMPARE(result.value("editedAlias"), editedAlias);
        QCOMPARE(result.contains("editedAlias"), editedAlias.isValid());
        QCOMPARE(result.value("allowCapture").toBool(), false);
        QCOMPARE(result.value("hideDevice").toBool(), false);
        QCOMPARE(result.value("fingerprint").toString(), QStringLiteral("ab12"));
        QCOMPARE(result.value("alias").toString(), QStringLiteral("Laptop"));
        QCOMPARE(result.value("name").toString(), title);
    }

    // Confirming while the name is still being edited commits it first; cancelling answers nothing.
    void editDeviceConfirmAndCancel()
    {
        const QVariantMap device { { "fingerprint", "ab12" }, { "alias", "Line\nBreak" },
            { "deviceType", 4 } };
        QObject *dialog = open("openEditDeviceDialog", { device, QVariant() });
        QVERIFY(dialog);
        QCOMPARE(find("deviceNameTitle", dialog)->property("text").toString(), QStringLiteral("Line Break"));
        QSignalSpy answered(dialog, SIGNAL(answered(QVariant)));
        QVERIFY(h->click(find("editNameButton", dialog)));
        find("nameField", dialog)->setProperty("text", QStringLiteral("Typed"));
        QVERIFY(h->click(find("okButton", dialog)));
        QTRY_COMPARE(answered.size(), 1);
        const QVariantMap result = answerOf(answered).toMap();
        QCOMPARE(result.value("editedAlias").toString(), QStringLiteral("Typed"));
        QCOMPARE(result.value("hideDevice").toBool(), false);

        dialog = open("openEditDeviceDialog", { device, QVariant() });
        QVERIFY(dialog);
        QSignalSpy cancelled(dialog, SIGNAL(answered(QVariant)));
        QVERIFY(h->click(find("cancelButton", dialog)));
        QTRY_COMPARE(cancelled.size(), 1);
        QVERIFY(!answerOf(cancelled).isValid());
    }

    // Only nearby devices without any paired record are offered, by their name on one line; with
    // none left the dialog says so. Opening the dialog starts a full scan.
    void pairDialogListsUnpairedDevices()
    {
        PairedDevicesNotifier &paired = m_world->container->pairedDevices();
        waitForTask(paired.addOrReplacePairedDevice(FavoriteDevice { .id = newPairingToken(),
            .fingerprint = QStringLiteral("paired"),
            .ip = QStringLiteral("10.0.0.1"),
            .port = 50000,
            .alias = QStringLiteral("Paired"),
            .pairId = newPairingToken() }));
        waitForTask(paired.addOrReplacePairedDevice(FavoriteDevice { .id = newPairingToken(),
            .fingerprint = QStringLiteral("half"),
            .ip = QStringLiteral("10.0.0.2"),
            .port = 50000,
            .alias = QStringLiteral("Half") }));
        NearbyPresence &nearby = m_world->container->nearbyPresence();
        nearby.registerDevice(
            nearbyDevice(QStringLiteral("10.0.0.1"), QStringLiteral("paired"), QStringLiteral("Paired")));
        nearby.registerDevice(
            nearbyDevice(QStringLiteral("10.0.0.2"), QStringLiteral("half"), QStringLiteral("Half")));
        nearby.registerDevice(
            nearbyDevice(QStringLiteral("10.0.0.3"), QStringLiteral("new"), QStringLiteral("New\nPC")));

        QObject *dialog = open("openPairDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(m_world->discovery.calls.contains(QStringLiteral("smartScan()")));
        QVERIFY(shown("unpairedDevice0"));
        QVERIFY(!find("unpairedDevice1"));
        QCOMPARE(find("unpairedDevice0")->property("text").toString(), QStringLiteral("New PC"));
        QVERIFY(!shown("noUnpairedDevices"));

        nearby.clearDevices();
        QTRY_VERIFY(shown("noUnpairedDevices"));
        QVERIFY(!find("unpairedDevice0"));
        QVERIFY(shown("lookUpTile"));
        QVERIFY(h->click(find("cancelButton", dialog)));
        QVERIFY(h->waitClosed(dialog));
    }

    // An empty field asks nobody; an address where nobody answers says so and keeps the dialog for
    // another try; a device that answers closes it and brings the pairing question.
    void lookUpByAddress()
    {
        QObject *dialog = open("openAddDeviceByIpDialog");
        QVERIFY(dialog);
        QCOMPARE(find("portHint", dialog)->property("text").toString(),
            QStringLiteral("Port is optional. Default: 49283."));
        QVERIFY(h->click(find("okButton", dialog)));
        QVERIFY(!dialog->property("busy").toBool());
        QVERIFY(!shown("failedRow"));

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 nobody = closed.serverPort();
        closed.close();
        find("addressField", dialog)->setProperty("text", QStringLiteral("127.0.0.1:%1").arg(nobody));
        QVERIFY(h->click(find("okButton", dialog)));
        QTRY_VERIFY_WITH_TIMEOUT(shown("failedRow"), 10000);
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY(find("addressField", dialog)->property("enabled").toBool());

        TestInstance bob({ .deviceName = QStringLiteral("Bob") });
        QVERIFY(bob.startServer());
        find("addressField", dialog)->setProperty("text", QStringLiteral("127.0.0.1:%1").arg(bob.port()));
        QVERIFY(h->click(find("okButton", dialog)));
        QVERIFY(h->waitClosed(dialog));
        QObject *question = find("pairQuestionSheet");
        QVERIFY(h->waitOpened(question));
        QCOMPARE(question->property("title").toString(), QStringLiteral("Pair with Bob?"));
        QCOMPARE(question->property("text").toString(),
            QStringLiteral(
                "As soon as your pairing request is approved, you can capture screenshots remotely."));
        // Dismissed: the attempt ends there, before anything is sent or said.
        QSignalSpy decided(h->singleton("Pairing"), SIGNAL(confirmFinished(int, bool)));
        QTest::keyClick(h->window(), Qt::Key_Escape);
        QVERIFY(h->waitClosed(question));
        QTRY_COMPARE(decided.size(), 1);
        QCOMPARE(decided.first().at(1).toBool(), false);
        QVERIFY(!find("noticeHost")->property("current").value<QObject *>());
        QVERIFY(!bob.container().server().state()->pairFingerprint);
        bob.stopServer();
    }
};

QTEST_MAIN(TestPairingDialogs)
#include "tst_pairing_dialogs.moc"
