#include <QSignalSpy>
#include <QtTest>

#include "../shell/ShellTestSupport.h"
#include "CaptureTestSupport.h"
#include "TaskWait.h"
#include "core/settings/HiddenDeviceTypes.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/DevicesView.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

Q_DECLARE_METATYPE(QList<Device>)
Q_DECLARE_METATYPE(QList<FavoriteDevice>)

namespace {

QStringList aliases(const QList<Device> &devices)
{
    QStringList names;
    for (const Device &device : devices)
        names << device.alias;
    return names;
}

NearbyDevicesState nearbyOf(const QList<Device> &devices)
{
    NearbyDevicesState state;
    for (const Device &device : devices)
        state.devices.emplace(device.ip, device);
    return state;
}

FavoriteDevice hiddenRecord(const Device &device)
{
    FavoriteDevice record = pairedRecord(device);
    record.hideDevice = true;
    return record;
}

const qint64 kMenuTypes
    = hiddenDeviceTypesMask({ DeviceType::mac, DeviceType::windows, DeviceType::thisDevice });

} // namespace

class DevicesViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesAndOrdersDevices_data()
    {
        QTest::addColumn<QList<Device>>("nearby");
        QTest::addColumn<QList<FavoriteDevice>>("paired");
        QTest::addColumn<bool>("hideUnpaired");
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");

        const Device phone = nearbyDevice("Phone", DeviceType::android, "10.0.0.1");
        const Device tablet = nearbyDevice("Tablet", DeviceType::ios, "10.0.0.2");
        const Device mac = nearbyDevice("Mac", DeviceType::mac, "10.0.0.3");
        const Device pc = nearbyDevice("PC", DeviceType::windows, "10.0.0.4");
        const Device box = nearbyDevice("Box", DeviceType::linux, "10.0.0.5");
        const Device odd = nearbyDevice("Odd", DeviceType::unknown, "10.0.0.6");
        // Held in address order: A, C, B.
        const Device a = nearbyDevice("A", DeviceType::mac, "10.0.1.1");
        const Device c = nearbyDevice("C", DeviceType::windows, "10.0.1.2");
        const Device b = nearbyDevice("B", DeviceType::windows, "10.0.1.3");

        QTest::newRow("phones and tablets never, paired or not")
            << QList { phone, tablet } << QList { pairedRecord(phone) } << false << qint64(0) << QStringList()
            << QStringList();
        QTest::newRow("unpaired mac, hide_unpaired off")
            << QList { mac } << QList<FavoriteDevice>() << false << qint64(0) << QStringList { "Mac" }
            << QStringList();
        QTest::newRow("unpaired mac, hide_unpaired on")
            << QList { mac } << QList<FavoriteDevice>() << true << qint64(0) << QStringList()
            << QStringList { "Mac" };
        QTest::newRow("paired windows hidden by its record")
            << QList { pc } << QList { hiddenRecord(pc) } << false << qint64(0) << QStringList()
            << QStringList { "PC" };
        QTest::newRow("paired windows with windows unticked")
            << QList { pc } << QList { pairedRecord(pc) } << false
            << hiddenDeviceTypesMask({ DeviceType::windows }) << QStringList() << QStringList { "PC" };
        QTest::newRow("linux and unknown by pairing rules alone")
            << QList { box, odd } << QList { pairedRecord(odd) } << true << kMenuTypes
            << QStringList { "Odd" } << QStringList { "Box" };
        QTest::newRow("paired first, in the paired list's order")
            << QList { a, c, b } << QList { pairedRecord(b), pairedRecord(a) } << false << qint64(0)
            << QStringList { "B", "A", "C" } << QStringList();
        QTest::newRow("the hidden list in the same order")
            << QList { a, c, b, phone } << QList { hiddenRecord(b), hiddenRecord(a) } << true << qint64(0)
            << QStringList() << QStringList { "B", "A", "C" };
        QTest::newRow("a record of a device not nearby moves nothing")
            << QList { a, c } << QList { pairedRecord(b), pairedRecord(c) } << false << qint64(0)
            << QStringList { "C", "A" } << QStringList();
    }

    void placesAndOrdersDevices()
    {
        QFETCH(QList<Device>, nearby);
        QFETCH(QList<FavoriteDevice>, paired);
        QFETCH(bool, hideUnpaired);
        QFETCH(qint64, mask);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, hidden);
        const DevicesView view = computeDevicesView(nearbyOf(nearby), paired, hideUnpaired, mask);
        QCOMPARE(aliases(view.visible), visible);
        QCOMPARE(aliases(view.hidden), hidden);
        QCOMPARE(view.paired, paired);
    }

    void copiesScanningAndHiddenTypes()
    {
        NearbyDevicesState nearby;
        nearby.scanningNow = true;
        const DevicesView view = computeDevicesView(nearby, {}, false, kMenuTypes | 1);
        QVERIFY(view.scanningNow);
        QCOMPARE(view.hiddenTypes,
            (QList { DeviceType::android, DeviceType::mac, DeviceType::windows, DeviceType::thisDevice }));
    }

    // The holder follows the nearby devices, the paired list and the two filter settings, and no
    // other setting.
    void recomputesOnlyForItsSources()
    {
        ShellWorld world;
        AppContainer &container = *world.container;
        DevicesViewNotifier &holder = container.devicesView();
        QSignalSpy changes(&holder, &DevicesViewNotifier::stateChanged);

        const Device mac = nearbyDevice("Mac", DeviceType::mac, "10.0.0.3");
        container.nearbyPresence().registerDevice(mac);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(aliases(holder.state().visible), QStringList { "Mac" });

        container.settings().setGalleryZoom(2);
        container.settings().setCaptureMode(1);
        QCOMPARE(changes.size(), 1);

        container.settings().setHideUnpaired(true);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(aliases(holder.state().hidden), QStringList { "Mac" });

        waitForTask(container.pairedDevices().addOrReplacePairedDevice(pairedRecord(mac)));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(aliases(holder.state().visible), QStringList { "Mac" });

        container.settings().setHideDeviceTypes({ DeviceType::mac });
        QCOMPARE(changes.size(), 4);
        QCOMPARE(holder.state().hiddenTypes, QList { DeviceType::mac });
        QCOMPARE(aliases(holder.state().hidden), QStringList { "Mac" });
    }

    // A holder without operations does nothing when asked; linked ones are passed through. The
    // container's holder reaches the capture side, which stores a chosen display in the record.
    void operationsArePassedThrough()
    {
        ShellWorld world;
        AppContainer &container = *world.container;
        DevicesViewNotifier holder(
            container.nearbyDevices(), container.pairedDevices(), container.settings());
        const Device pc = nearbyDevice("PC", DeviceType::windows, "10.0.0.4", 2);
        waitForTask(holder.captureDevice(pc, 1));
        waitForTask(holder.setDisplay(pairedRecord(pc), 1));
        QVERIFY(container.pairedDevices().state().isEmpty());

        RecordingCaptureSide capture;
        holder.setOperations(capture.operations(container.pairedDevices()));
        waitForTask(holder.captureDevice(pc, std::nullopt));
        waitForTask(holder.setDisplay(pairedRecord(pc), 1));
        QCOMPARE(capture.captures.size(), 1);
        QCOMPARE(capture.captures[0].fingerprint, pc.fingerprint);
        QCOMPARE(capture.captures[0].display, std::nullopt);
        QCOMPARE(capture.displays.size(), 1);
        QCOMPARE(capture.displays[0].display, std::optional<qint64>(1));

        waitForTask(container.pairedDevices().addOrReplacePairedDevice(pairedRecord(pc)));
        waitForTask(container.devicesView().setDisplay(pairedRecord(pc), 1));
        QCOMPARE(container.pairedDevices().state().size(), 1);
        QCOMPARE(container.pairedDevices().state().first().monitor, std::optional<qint64>(1));
    }
};

QTEST_GUILESS_MAIN(DevicesViewTest)
#include "tst_devices_view.moc"
