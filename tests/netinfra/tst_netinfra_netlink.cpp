// NetlinkWatcher in a namespace of its own (scripts/isolated): interfaces and addresses made with
// ip(8) must be noticed, bursts coalesced, and IPv6-only changes ignored.
#include <QtTest>

#include "NetinfraTestTools.h"
#include "discovery/netlink/NetlinkWatcher.h"

#include <QSignalSpy>
#include <QTemporaryFile>

class TestNetlink : public QObject
{
    Q_OBJECT

    // Generous: the watcher's own interval decides when it speaks, this only bounds the look.
    static constexpr int kSignalTimeoutMs = 20000;

    // Waits until the watcher has been quiet for a while, so the next change is the test's own.
    static void settle(NetlinkWatcher &watcher, QSignalSpy &spy)
    {
        int before = -1;
        while (before != spy.size()) {
            before = int(spy.size());
            QTest::qWait(watcher.coalesceInterval() + 300);
        }
        spy.clear();
    }

private slots:
    void initTestCase() { QVERIFY(netinfra::ip(QStringLiteral("link add nlw0 type veth peer name nlw1"))); }

    void watcherOpens()
    {
        NetlinkWatcher watcher;
        QVERIFY2(watcher.isActive(), qPrintable(watcher.errorString()));
        QCOMPARE(watcher.coalesceInterval(), 200);
    }

    void changesAreNoticed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("link up") << QStringLiteral("link set nlw0 up");
        QTest::newRow("address added") << QStringLiteral("addr add 10.77.5.1/24 dev nlw0");
        QTest::newRow("second address") << QStringLiteral("addr add 10.77.6.1/24 dev nlw0");
        QTest::newRow("address removed") << QStringLiteral("addr del 10.77.6.1/24 dev nlw0");
        QTest::newRow("link down") << QStringLiteral("link set nlw0 down");
        QTest::newRow("new link") << QStringLiteral("link add nlw2 type veth peer name nlw3");
        QTest::newRow("link removed") << QStringLiteral("link del nlw2");
    }

    void changesAreNoticed()
    {
        QFETCH(QString, command);
        NetlinkWatcher watcher;
        QSignalSpy changed(&watcher, &NetlinkWatcher::changed);
        settle(watcher, changed);

        QVERIFY(netinfra::ip(command));
        QVERIFY(changed.wait(kSignalTimeoutMs));
    }

    void burstGivesOneSignal()
    {
        NetlinkWatcher watcher;
        watcher.setCoalesceInterval(1500);
        QSignalSpy changed(&watcher, &NetlinkWatcher::changed);
        settle(watcher, changed);

        // One ip(8) run for the whole burst, so that a busy machine starting six processes does
        // not stretch it past the coalescing interval.
        QTemporaryFile batch;
        QVERIFY(batch.open());
        for (int i = 1; i <= 6; ++i)
            batch.write(QStringLiteral("addr add 10.77.7.%1/24 dev nlw1\n").arg(i).toLatin1());
        batch.close();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(netinfra::ip(QStringLiteral("-batch ") + batch.fileName()));
        QVERIFY2(clock.elapsed() < 1200, "the burst took too long to test coalescing");
        QVERIFY(changed.wait(kSignalTimeoutMs));
        // A second signal would follow within one more interval.
        QTest::qWait(watcher.coalesceInterval() + 500);
        QCOMPARE(changed.size(), 1);
    }

    void ipv6OnlyChangeIsIgnored()
    {
        NetlinkWatcher watcher;
        QSignalSpy changed(&watcher, &NetlinkWatcher::changed);
        settle(watcher, changed);
        if (!netinfra::ip(QStringLiteral("-6 addr add fd77::1/64 dev lo nodad")))
            QSKIP("IPv6 is not available in this namespace");
        QTest::qWait(watcher.coalesceInterval() + 500);
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNetlink)
#include "tst_netinfra_netlink.moc"
