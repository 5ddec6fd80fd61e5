#include <QSignalSpy>
#include <QtTest>

#include "../prefs/PrefsTestSupport.h"
#include "IsolatedNamespace.h"
#include "discovery/NetworkInfoNotifier.h"

// The holder against the kernel's own interface list and change notifications, in a namespace
// whose interfaces the test makes.
class TestNetworkStateLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        REQUIRE_ISOLATED_NAMESPACE();
        QVERIFY(netinfra::ip("link add orvdev0 type veth peer name orvdev1"));
        QVERIFY(netinfra::ip("link set orvdev0 up"));
        QVERIFY(netinfra::ip("link set orvdev1 up"));
    }

    void followsAddressChanges()
    {
        NetworkInfoNotifier notifier;
        QSignalSpy changed(&notifier, &NetworkInfoNotifier::stateChanged);
        waitForTask(notifier.watchNetwork());
        QVERIFY(notifier.isWatching());
        QTRY_COMPARE(changed.count(), 1);
        // Only loopback so far, which is no usable address.
        QCOMPARE(notifier.state(), (NetworkState { {}, true }));

        QVERIFY(netinfra::ip("addr add 10.77.20.5/24 dev orvdev0"));
        QTRY_COMPARE(notifier.state().localIps, QList<QString> { "10.77.20.5" });
        QCOMPARE(notifier.legacyScanAddresses(), QList<QString> { "10.77.20.5" });

        // A router-like address sorts last; a single-host address is no subnet to scan.
        QVERIFY(netinfra::ip("addr add 192.168.77.1/24 dev orvdev0"));
        QVERIFY(netinfra::ip("addr add 10.77.21.9/32 dev orvdev0"));
        QTRY_COMPARE(
            notifier.state().localIps, (QList<QString> { "10.77.20.5", "10.77.21.9", "192.168.77.1" }));
        QCOMPARE(notifier.legacyScanAddresses(), (QList<QString> { "10.77.20.5", "192.168.77.1" }));

        // A public address never counts.
        const int before = changed.count();
        QVERIFY(netinfra::ip("addr add 8.8.4.4/24 dev orvdev1"));
        QTest::qWait(600);
        QCOMPARE(changed.count(), before);

        QVERIFY(netinfra::ip("addr del 10.77.21.9/32 dev orvdev0"));
        QTRY_COMPARE(notifier.state().localIps, (QList<QString> { "10.77.20.5", "192.168.77.1" }));

        // An interface that goes down takes its addresses along.
        QVERIFY(netinfra::ip("link set orvdev0 down"));
        QTRY_COMPARE(notifier.state().localIps, QList<QString> {});
        QVERIFY(netinfra::ip("link set orvdev0 up"));
        QTRY_COMPARE(notifier.state().localIps, (QList<QString> { "10.77.20.5", "192.168.77.1" }));
    }
};

QTEST_GUILESS_MAIN(TestNetworkStateLive)
#include "tst_devices_network_live.moc"
