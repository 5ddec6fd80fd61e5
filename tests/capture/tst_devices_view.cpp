#include <QSignalSpy>
#include <QtTest>

#include "../shell/ShellTestSupport.h"
#include "CaptureTestSupport.h"
#include "ListModelChanges.h"
#include "TaskWait.h"
#include "core/settings/HiddenDeviceTypes.h"
#include "core/settings/SettingsNotifier.h"
#include "discovery/DevicesView.h"
#include "discovery/DevicesViewNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "ui/capture/CapturePageModel.h"
#include "ui/pairing/FilteredDeviceList.h"
#include "ui/pairing/NearbyDeviceList.h"

Q_DECLARE_METATYPE(QList<Device>)
Q_DECLARE_METATYPE(QList<FavoriteDevice>)
Q_DECLARE_METATYPE(QList<NearbyDeviceRow>)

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

NearbyDeviceRow rowOf(const Device &device, int position, bool hidden = false,
    std::optional<FavoriteDevice> record = std::nullopt)
{
    return NearbyDeviceRow { device, std::move(record), hidden, position };
}

QStringList fingerprintsOf(const QAbstractItemModel &list)
{
    QStringList fingerprints;
    for (int row = 0; row < list.rowCount(); ++row)
        fingerprints << list.index(row, 0).data(NearbyDeviceList::FingerprintRole).toString();
    return fingerprints;
}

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

    // A screen's device list is laid over row by row, never reset: what changed in a device is
    // announced for its row and its changed roles only.
    void aDeviceListModelChangesRowByRow_data()
    {
        QTest::addColumn<QList<NearbyDeviceRow>>("before");
        QTest::addColumn<QList<NearbyDeviceRow>>("after");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("fingerprints");

        const Device a = nearbyDevice("A", DeviceType::mac, "10.0.1.1");
        const Device b = nearbyDevice("B", DeviceType::windows, "10.0.1.2");
        const Device c = nearbyDevice("C", DeviceType::windows, "10.0.1.3");
        Device renamed = b;
        renamed.alias = QStringLiteral("Bee");
        Device moved = b;
        moved.ip = QStringLiteral("10.0.1.9");
        FavoriteDevice named = pairedRecord(b);
        named.editedAlias = QStringLiteral("Office");
        named.monitor = 1;
        FavoriteDevice halfway = pairedRecord(b);
        halfway.pairId.reset();
        const QList<NearbyDeviceRow> three { rowOf(a, 0), rowOf(b, 1), rowOf(c, 2) };

        QTest::newRow("nothing changes")
            << three << three << QStringList() << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("a device comes") << QList { rowOf(a, 0) } << QList { rowOf(a, 0), rowOf(b, 1) }
                                        << QStringList { "+1" } << QStringList { "fp-A", "fp-B" };
        QTest::newRow("a device goes")
            << three << QList { rowOf(a, 0), rowOf(c, 1) } << QStringList { "-1", "~1:position" }
            << QStringList { "fp-A", "fp-C" };
        QTest::newRow("renamed") << three << QList { rowOf(a, 0), rowOf(renamed, 1), rowOf(c, 2) }
                                 << QStringList { "~1:device,name" }
                                 << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("at a new address")
            << three << QList { rowOf(a, 0), rowOf(moved, 1), rowOf(c, 2) } << QStringList { "~1:device" }
            << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("paired, with a name and a display of its own")
            << three << QList { rowOf(a, 0), rowOf(b, 1, false, named), rowOf(c, 2) }
            << QStringList { "~1:hasRecord,paired,monitor,name" } << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("its pairing not complete")
            << three << QList { rowOf(a, 0), rowOf(b, 1, false, halfway), rowOf(c, 2) }
            << QStringList { "~1:hasRecord" } << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("moved under \"Show more\"")
            << three << QList { rowOf(a, 0), rowOf(b, 0, true), rowOf(c, 1) }
            << QStringList { "~1:hidden,position", "~2:position" } << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("reordered: rows stay, places change")
            << three << QList { rowOf(c, 0), rowOf(a, 1), rowOf(b, 2) }
            << QStringList { "~2:position", "~0:position", "~1:position" }
            << QStringList { "fp-A", "fp-B", "fp-C" };
        QTest::newRow("one row per fingerprint")
            << QList<NearbyDeviceRow>() << QList { rowOf(a, 0), rowOf(renamed, 1), rowOf(b, 2) }
            << QStringList { "+0..1" } << QStringList { "fp-A", "fp-B" };
    }
    void aDeviceListModelChangesRowByRow()
    {
        QFETCH(QList<NearbyDeviceRow>, before);
        QFETCH(QList<NearbyDeviceRow>, after);
        QFETCH(QStringList, events);
        QFETCH(QStringList, fingerprints);
        NearbyDeviceList list;
        list.setRows(before);
        ListModelChanges changes(list);
        list.setRows(after);
        QCOMPARE(changes.events, events);
        QCOMPARE(fingerprintsOf(list), fingerprints);
        // The device of a fingerprint is the one of its first row.
        for (auto row = after.crbegin(); row != after.crend(); ++row) {
            const auto first = std::find_if(after.cbegin(), after.cend(), [&](const NearbyDeviceRow &other) {
                return other.device.fingerprint == row->device.fingerprint;
            });
            QCOMPARE(list.deviceByFingerprint(row->device.fingerprint), first->device);
        }
        QCOMPARE(list.deviceByFingerprint(QStringLiteral("fp-Z")), std::nullopt);
    }

    // What each role tells a card.
    void aRowsRoles()
    {
        const Device pc = nearbyDevice("PC\nOne", DeviceType::windows, "10.0.0.4", 3);
        FavoriteDevice record = pairedRecord(pc);
        record.editedAlias = QStringLiteral("Office");
        record.monitor = 2;
        NearbyDeviceList list;
        list.setRows(
            { rowOf(pc, 4, true, record), rowOf(nearbyDevice("Mac", DeviceType::mac, "10.0.0.5"), 0) });
        const QModelIndex paired = list.index(0);
        QCOMPARE(paired.data(NearbyDeviceList::FingerprintRole).toString(), "fp-PC\nOne");
        const QVariantMap device = paired.data(NearbyDeviceList::DeviceRole).toMap();
        QCOMPARE(device.value("ip").toString(), "10.0.0.4");
        QCOMPARE(device.value("monitorCount").toInt(), 3);
        QCOMPARE(device.value("deviceType").toInt(), int(DeviceType::windows));
        QVERIFY(paired.data(NearbyDeviceList::HasRecordRole).toBool());
        QVERIFY(paired.data(NearbyDeviceList::PairedRole).toBool());
        QCOMPARE(paired.data(NearbyDeviceList::MonitorRole).toInt(), 2);
        QCOMPARE(paired.data(NearbyDeviceList::NameRole).toString(), "Office");
        QVERIFY(paired.data(NearbyDeviceList::HiddenRole).toBool());
        QCOMPARE(paired.data(NearbyDeviceList::PositionRole).toInt(), 4);

        const QModelIndex stranger = list.index(1);
        QVERIFY(!stranger.data(NearbyDeviceList::HasRecordRole).toBool());
        QVERIFY(!stranger.data(NearbyDeviceList::PairedRole).toBool());
        QCOMPARE(stranger.data(NearbyDeviceList::MonitorRole).toInt(), -1);
        QCOMPARE(stranger.data(NearbyDeviceList::NameRole).toString(), "Mac");
        // A name from a peer stays on one line.
        record.editedAlias.reset();
        list.setRows({ rowOf(pc, 4, true, record) });
        QCOMPARE(list.index(0).data(NearbyDeviceList::NameRole).toString(), "PC One");
    }

    // A section shows the rows of its kind in the order of their places, and follows them as
    // they come, go and move; its count goes with it.
    void aSectionFollowsItsRows()
    {
        const Device a = nearbyDevice("A", DeviceType::mac, "10.0.1.1");
        const Device b = nearbyDevice("B", DeviceType::windows, "10.0.1.2");
        const Device c = nearbyDevice("C", DeviceType::windows, "10.0.1.3");
        NearbyDeviceList list;
        FilteredDeviceList shown(&list, NearbyDeviceList::HiddenRole, false);
        FilteredDeviceList hidden(&list, NearbyDeviceList::HiddenRole, true);
        QSignalSpy counts(&shown, &FilteredDeviceList::countChanged);

        list.setRows({ rowOf(a, 1), rowOf(b, 0), rowOf(c, 0, true) });
        QCOMPARE(fingerprintsOf(shown), (QStringList { "fp-B", "fp-A" }));
        QCOMPARE(fingerprintsOf(hidden), QStringList { "fp-C" });
        QCOMPARE(shown.count(), 2);
        QVERIFY(counts.size() >= 1);

        ListModelChanges changes(shown);
        list.setRows({ rowOf(a, 0), rowOf(b, 1), rowOf(c, 2) });
        QCOMPARE(fingerprintsOf(shown), (QStringList { "fp-A", "fp-B", "fp-C" }));
        QCOMPARE(hidden.count(), 0);
        QCOMPARE(shown.count(), 3);
        QVERIFY(!changes.events.contains("reset"));

        list.setRows({ rowOf(c, 0) });
        QCOMPARE(fingerprintsOf(shown), QStringList { "fp-C" });
        QCOMPARE(shown.count(), 1);
    }

    // The capture page's list over the container's holders: a device found, paired or hidden by
    // the filter moves only its own row.
    void theCapturePagesListFollowsTheView()
    {
        ShellWorld world;
        AppContainer &container = *world.container;
        CapturePageModel page(container.devicesView(), container.captureOperations(), container.settings(),
            container.server(), container.transferProgress(), container.notices(), container.deviceRawInfo(),
            {});
        const NearbyDeviceList &list = page.devices();
        const FilteredDeviceList &shown = *page.visibleDevices();
        ListModelChanges changes(list);
        const Device a = nearbyDevice("A", DeviceType::mac, "10.0.1.1");
        const Device b = nearbyDevice("B", DeviceType::windows, "10.0.1.2");
        container.nearbyPresence().registerDevice(a);
        container.nearbyPresence().registerDevice(b);
        QCOMPARE(changes.events, (QStringList { "+0", "+1" }));
        QCOMPARE(fingerprintsOf(shown), (QStringList { "fp-A", "fp-B" }));

        changes.events.clear();
        waitForTask(container.pairedDevices().addOrReplacePairedDevice(pairedRecord(b)));
        QCOMPARE(changes.events, (QStringList { "~1:hasRecord,paired,position", "~0:position" }));
        QCOMPARE(fingerprintsOf(shown), (QStringList { "fp-B", "fp-A" }));

        changes.events.clear();
        container.settings().setHideDeviceTypes({ DeviceType::mac });
        QCOMPARE(changes.events, QStringList { "~0:hidden,position" });
        QCOMPARE(fingerprintsOf(shown), QStringList { "fp-B" });
        QCOMPARE(fingerprintsOf(*page.hiddenDevices()), QStringList { "fp-A" });
    }
};

QTEST_GUILESS_MAIN(DevicesViewTest)
#include "tst_devices_view.moc"
