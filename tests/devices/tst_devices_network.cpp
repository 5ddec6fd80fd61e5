#include <QSignalSpy>
#include <QtTest>

#include "../prefs/PrefsTestSupport.h"
#include "core/platform/native/InterfaceAddress.h"
#include "discovery/LocalIps.h"
#include "discovery/NetworkInfoNotifier.h"

Q_DECLARE_METATYPE(NetworkInterfaceInfo)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

NetworkInterfaceInfo iface(
    const QString &address, std::optional<int> prefix = 24, bool up = true, bool preferred = true)
{
    return NetworkInterfaceInfo {
        .address = address,
        .interfaceName = QStringLiteral("eth0"),
        .interfaceIndex = 2,
        .prefixLength = prefix,
        .isUp = up,
        .isPreferred = preferred,
    };
}

// A change source the test fires by hand; it counts how many are alive.
class ManualWatcher : public QObject
{
public:
    ManualWatcher(std::function<void()> onChange, int &alive)
        : m_onChange(std::move(onChange))
        , m_alive(alive)
    {
        ++m_alive;
    }
    ~ManualWatcher() override { --m_alive; }
    void fire() { m_onChange(); }

private:
    std::function<void()> m_onChange;
    int &m_alive;
};

} // namespace

class TestNetworkState : public QObject
{
    Q_OBJECT

private slots:
    void privateAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.0.0.5" << true;
        QTest::newRow("172.16") << "172.16.0.1" << true;
        QTest::newRow("172.31") << "172.31.255.255" << true;
        QTest::newRow("172.15") << "172.15.0.1" << false;
        QTest::newRow("172.32") << "172.32.0.1" << false;
        QTest::newRow("192.168") << "192.168.0.23" << true;
        QTest::newRow("192.169") << "192.169.0.1" << false;
        QTest::newRow("public") << "8.8.8.8" << false;
        QTest::newRow("link-local") << "169.254.3.4" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("three bytes") << "10.0.1" << false;
        QTest::newRow("five bytes") << "10.0.0.1.1" << false;
        QTest::newRow("byte over 255") << "10.0.0.256" << false;
        QTest::newRow("empty byte") << "10..0.1" << false;
        QTest::newRow("sign") << "10.0.0.+1" << false;
        QTest::newRow("IPv6") << "fd00::1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void privateAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPrivate);
        QCOMPARE(isPrivateIpv4(address), isPrivate);
    }

    void legacyScanInterface_data()
    {
        QTest::addColumn<NetworkInterfaceInfo>("info");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("/24 up preferred") << iface("10.0.0.5", 24) << true;
        QTest::newRow("no prefix") << iface("10.0.0.5", std::nullopt) << true;
        QTest::newRow("/32") << iface("10.0.0.5", 32) << false;
        QTest::newRow("down") << iface("10.0.0.5", 24, false) << false;
        QTest::newRow("not preferred") << iface("10.0.0.5", 24, true, false) << false;
    }
    void legacyScanInterface()
    {
        QFETCH(NetworkInterfaceInfo, info);
        QFETCH(bool, legacy);
        QCOMPARE(isLegacyScanInterface(info), legacy);
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<QStringList>("expected");
        const std::optional<QString> none;
        QTest::newRow("no preferred, .1 last")
            << QStringList { "192.168.1.1", "10.0.0.5" } << none << QStringList { "10.0.0.5", "192.168.1.1" };
        QTest::newRow("no preferred keeps duplicates")
            << QStringList { "10.0.0.5", "10.0.0.5" } << none << QStringList { "10.0.0.5", "10.0.0.5" };
        QTest::newRow("preferred first, no duplicates")
            << QStringList { "10.0.0.5", "192.168.0.23" } << std::optional<QString>("192.168.0.23")
            << QStringList { "192.168.0.23", "10.0.0.5" };
        QTest::newRow("preferred ending .1 goes behind")
            << QStringList { "10.0.0.5" } << std::optional<QString>("192.168.0.1")
            << QStringList { "10.0.0.5", "192.168.0.1" };
        QTest::newRow("preferred alone")
            << QStringList {} << std::optional<QString>("10.0.0.9") << QStringList { "10.0.0.9" };
        QTest::newRow(".11 and .21 are not .1") << QStringList { "10.0.0.1", "10.0.0.11",
            "10.0.0.21" } << none << QStringList { "10.0.0.11", "10.0.0.21", "10.0.0.1" };
        QTest::newRow("stable among equals")
            << QStringList { "10.0.0.9", "10.0.0.1", "10.0.0.3", "192.168.5.1", "10.0.0.2" } << none
            << QStringList { "10.0.0.9", "10.0.0.3", "10.0.0.2", "10.0.0.1", "192.168.5.1" };
        QTest::newRow("preferred beats order")
            << QStringList { "10.0.0.9", "10.0.0.3" } << std::optional<QString>("10.0.0.3")
            << QStringList { "10.0.0.3", "10.0.0.9" };
    }
    void order()
    {
        QFETCH(QStringList, addresses);
        QFETCH(std::optional<QString>, preferred);
        QFETCH(QStringList, expected);
        QCOMPARE(orderLocalIps(addresses, preferred), expected);
    }

    void select_data()
    {
        QTest::addColumn<QList<NetworkInterfaceInfo>>("interfaces");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("legacy");
        const std::optional<QString> none;
        QTest::newRow("without preferred")
            << QList { iface("192.168.1.1"), iface("10.0.0.5") } << none
            << QStringList { "10.0.0.5", "192.168.1.1" } << QStringList { "10.0.0.5", "192.168.1.1" };
        QTest::newRow("preferred among interfaces")
            << QList { iface("10.0.0.5"), iface("192.168.0.23") } << std::optional<QString>("192.168.0.23")
            << QStringList { "192.168.0.23", "10.0.0.5" } << QStringList { "192.168.0.23", "10.0.0.5" };
        QTest::newRow("public and link-local are never listed")
            << QList { iface("8.8.8.8"), iface("169.254.1.2"), iface("10.0.0.5") } << none
            << QStringList { "10.0.0.5" } << QStringList { "10.0.0.5" };
        QTest::newRow("single-host address only in the local list")
            << QList { iface("10.0.0.5", 32), iface("192.168.0.23") } << none
            << QStringList { "10.0.0.5", "192.168.0.23" } << QStringList { "192.168.0.23" };
        QTest::newRow("single-host preferred is not forced into the legacy list")
            << QList { iface("10.0.0.5", 32), iface("192.168.0.23"), iface("192.168.0.40") }
            << std::optional<QString>("10.0.0.5")
            << QStringList { "10.0.0.5", "192.168.0.23", "192.168.0.40" }
            << QStringList { "192.168.0.23", "192.168.0.40" };
        QTest::newRow("down interface is not listed")
            << QList { iface("10.0.0.5", 24, false), iface("192.168.0.23") } << none
            << QStringList { "192.168.0.23" } << QStringList { "192.168.0.23" };
        QTest::newRow("no prefix known: both lists (system list)")
            << QList { iface("10.0.0.5", std::nullopt), iface("172.20.0.3", std::nullopt) } << none
            << QStringList { "10.0.0.5", "172.20.0.3" } << QStringList { "10.0.0.5", "172.20.0.3" };
        QTest::newRow("public preferred is dropped")
            << QList { iface("10.0.0.5") } << std::optional<QString>("8.8.8.8") << QStringList { "10.0.0.5" }
            << QStringList { "10.0.0.5" };
        QTest::newRow("nothing usable")
            << QList { iface("8.8.8.8") } << none << QStringList {} << QStringList {};
    }
    void select()
    {
        QFETCH(QList<NetworkInterfaceInfo>, interfaces);
        QFETCH(std::optional<QString>, preferred);
        QFETCH(QStringList, local);
        QFETCH(QStringList, legacy);
        const LocalIps ips = selectLocalIps(interfaces, preferred);
        QCOMPARE(ips.localIps, local);
        QCOMPARE(ips.legacyScanIps, legacy);
    }

    void ignoredLegacyAddressesAreLogged()
    {
        QTest::ignoreMessage(QtInfoMsg,
            "Ignoring automatic legacy scan addresses: [10.0.0.5/32 (eth0 #2, up: true, preferred: true), "
            "192.168.0.7/null (eth0 #2, up: false, preferred: true)]");
        selectLocalIps({ iface("10.0.0.5", 32), iface("192.168.0.7", std::nullopt, false),
                           iface("8.8.8.8", 32), iface("192.168.0.23") },
            std::nullopt);
    }

    void preferredAddressIsTheFirstUsable()
    {
        QCOMPARE(preferredLocalAddress({ iface("8.8.8.8"), iface("10.0.0.1", 24, false),
                     iface("10.0.0.2", 24, true, false), iface("192.168.3.4"), iface("10.0.0.9") }),
            std::optional<QString>("192.168.3.4"));
        QCOMPARE(preferredLocalAddress({ iface("8.8.8.8") }), std::nullopt);
    }

    void interfaceInfoFromTheChannelsMap()
    {
        InterfaceAddress address;
        address.address = QStringLiteral("10.1.2.3");
        address.interfaceName = QStringLiteral("wlan0");
        address.interfaceIndex = 3;
        address.prefixLength = 16;
        address.isUp = true;
        address.isPreferred = false;
        const NetworkInterfaceInfo info = NetworkInterfaceInfo::fromMap(address.toMap());
        QCOMPARE(info, (NetworkInterfaceInfo { "10.1.2.3", "wlan0", 3, 16, true, false }));
        QCOMPARE(info.toString(), "10.1.2.3/16 (wlan0 #3, up: true, preferred: false)");

        address.prefixLength.reset();
        QCOMPARE(NetworkInterfaceInfo::fromMap(address.toMap()).prefixLength, std::nullopt);
    }

    void interfaceInfoRejectsIncompleteMaps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("no address") << "address" << QVariant();
        QTest::newRow("address as number") << "address" << QVariant(10);
        QTest::newRow("no name") << "interfaceName" << QVariant();
        QTest::newRow("index as text") << "interfaceIndex" << QVariant("2");
        QTest::newRow("no prefix key") << "prefixLength" << QVariant();
        QTest::newRow("prefix as text") << "prefixLength" << QVariant("24");
        QTest::newRow("up as text") << "isUp" << QVariant("true");
        QTest::newRow("no preferred") << "isPreferred" << QVariant();
    }
    void interfaceInfoRejectsIncompleteMaps()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map { { "address", "10.0.0.5" }, { "interfaceName", "eth0" }, { "interfaceIndex", 2 },
            { "prefixLength", 24 }, { "isUp", true }, { "isPreferred", true } };
        QVERIFY(NetworkInterfaceInfo::fromMap(map).address == "10.0.0.5");
        if (value.isValid())
            map.insert(key, value);
        else
            map.remove(key);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NetworkInterfaceInfo::fromMap(map));
    }

    void refreshAnnouncesOnlyChanges()
    {
        LocalIps next { { "10.0.0.5", "192.168.0.2" }, { "10.0.0.5" } };
        NetworkInfoNotifier notifier([&] { return next; }, [](auto) { return nullptr; });
        QSignalSpy changed(&notifier, &NetworkInfoNotifier::stateChanged);
        QVERIFY(!notifier.state().initialized);

        waitForTask(notifier.refresh());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<NetworkState>(), NetworkState {});
        QCOMPARE(notifier.state(), (NetworkState { { "10.0.0.5", "192.168.0.2" }, true }));
        QCOMPARE(notifier.legacyScanAddresses(), QList<QString> { "10.0.0.5" });

        // Same addresses: no announcement, but the legacy list is still replaced.
        next.legacyScanIps = { "192.168.0.2" };
        waitForTask(notifier.refresh());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(notifier.legacyScanAddresses(), QList<QString> { "192.168.0.2" });

        next.localIps = { "192.168.0.2", "10.0.0.5" };
        waitForTask(notifier.refresh());
        QCOMPARE(changed.count(), 2);

        next.localIps = {};
        waitForTask(notifier.refresh());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(notifier.state(), (NetworkState { {}, true }));
    }

    void firstRefreshAnnouncesAnEmptyList()
    {
        NetworkInfoNotifier notifier([] { return LocalIps {}; }, [](auto) { return nullptr; });
        QSignalSpy changed(&notifier, &NetworkInfoNotifier::stateChanged);
        waitForTask(notifier.refresh());
        QCOMPARE(changed.count(), 1);
        QVERIFY(notifier.state().initialized);
    }

    void watchingRefreshesAfterwardsAndOnEveryChange()
    {
        int refreshes = 0;
        int alive = 0;
        ManualWatcher *latest = nullptr;
        NetworkInfoNotifier notifier(
            [&] {
                ++refreshes;
                return LocalIps { { QStringLiteral("10.0.0.%1").arg(refreshes) }, {} };
            },
            [&](std::function<void()> onChange) {
                auto watcher = std::make_unique<ManualWatcher>(std::move(onChange), alive);
                latest = watcher.get();
                return watcher;
            });
        QSignalSpy changed(&notifier, &NetworkInfoNotifier::stateChanged);

        waitForTask(notifier.watchNetwork());
        QCOMPARE(alive, 1);
        // The first refresh is done when the watch completes, not queued after it.
        QCOMPARE(refreshes, 1);
        QCOMPARE(changed.count(), 1);
        latest->fire();
        QCOMPARE(refreshes, 2);
        QCOMPARE(notifier.state().localIps, QList<QString> { "10.0.0.2" });

        // Watching again cancels the first subscription.
        waitForTask(notifier.watchNetwork());
        QCOMPARE(alive, 1);
        QCOMPARE(refreshes, 3);
        QCOMPARE(changed.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestNetworkState)
#include "tst_devices_network.moc"
