#include <QtTest>

#include "discovery/ScanTargets.h"

namespace {

QStringList texts(const std::vector<quint32> &hosts)
{
    QStringList list;
    for (const quint32 host : hosts)
        list.append(intToIp(host));
    return list;
}

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

FavoriteDevice paired(const QString &id, const QString &ip)
{
    FavoriteDevice record;
    record.id = id;
    record.fingerprint = QStringLiteral("fp-") + id;
    record.ip = ip;
    record.port = 49283;
    record.alias = id;
    return record;
}

Device known(const QString &ip)
{
    return Device { .ip = ip, .port = 49283, .fingerprint = QStringLiteral("fp-") + ip, .alias = ip };
}

} // namespace

// The host lists the range, subnet and paired scans derive from settings and state.
class TestScanTargets : public QObject
{
    Q_OBJECT

private slots:
    void rangeHosts_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("short end") << "192.168.0.1-99" << QStringList() << 99 << "192.168.0.1"
                                   << "192.168.0.99" << QStringList();
        QTest::newRow("blanks around the parts")
            << " 192.168.0.1 - 99 " << QStringList() << 99 << "192.168.0.1"
            << "192.168.0.99" << QStringList();
        QTest::newRow("over two subnets: .255 and .0 skipped")
            << "192.168.1.10-192.168.2.5" << QStringList() << (245 + 5) << "192.168.1.10"
            << "192.168.2.5" << QStringList { "192.168.1.255", "192.168.2.0" };
        QTest::newRow("whole /24 written with its edges")
            << "10.0.0.0-255" << QStringList() << 254 << "10.0.0.1"
            << "10.0.0.254" << QStringList { "10.0.0.0", "10.0.0.255" };
        QTest::newRow("paired and known addresses skipped")
            << "192.168.0.10-14" << QStringList { "192.168.0.10", "192.168.0.12" } << 3 << "192.168.0.11"
            << "192.168.0.14" << QStringList { "192.168.0.10", "192.168.0.12" };
        QTest::newRow("every host skipped")
            << "192.168.0.10-11" << QStringList { "192.168.0.10", "192.168.0.11" } << 0 << ""
            << "" << QStringList();
        QTest::newRow("single host") << "172.16.5.7-7" << QStringList() << 1 << "172.16.5.7"
                                     << "172.16.5.7" << QStringList();
    }
    void rangeHosts()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, skipped);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, absent);

        const std::optional<IpRange> parsed = parseIpRange(range);
        QVERIFY(parsed);
        const QStringList hosts = texts(rangeScanHosts(*parsed, setOf(skipped)));
        QCOMPARE(hosts.size(), count);
        if (count > 0) {
            QCOMPARE(hosts.first(), first);
            QCOMPARE(hosts.last(), last);
        }
        for (const QString &host : absent)
            QVERIFY2(!hosts.contains(host), qPrintable(host));
        QCOMPARE(setOf(hosts).size(), hosts.size());
    }

    // Texts that give no range: the range part of a scan then asks nobody.
    void rangesThatGiveNoHosts_data()
    {
        QTest::addColumn<QString>("range");
        QTest::newRow("end below start") << "192.168.0.30-20";
        QTest::newRow("no dash") << "192.168.0.1";
        QTest::newRow("three numbers") << "192.168.0-20";
        QTest::newRow("two dashes") << "192.168.0.1-5-9";
        QTest::newRow("octet above 255") << "192.168.0.300-310";
        QTest::newRow("public range") << "8.8.8.1-20";
        QTest::newRow("leaves its private block") << "192.168.255.250-192.169.0.5";
        QTest::newRow("above the host bound") << "10.0.0.1-10.1.0.0";
        QTest::newRow("loopback") << "127.0.0.1-5";
        QTest::newRow("empty") << "";
    }
    void rangesThatGiveNoHosts()
    {
        QFETCH(QString, range);
        QVERIFY(!parseIpRange(range));
    }

    // A whole /16 is a bounded private range; its hosts are counted, not listed as text.
    void largestRangeIsBounded()
    {
        const std::optional<IpRange> range = parseIpRange(u"10.1.0.0-10.1.15.255");
        QVERIFY(range);
        QCOMPARE(range->size(), kMaxIpRangeHosts);
        QCOMPARE(rangeScanHosts(*range, {}).size(), size_t(kMaxIpRangeHosts - 2 * 16));
        QVERIFY(!parseIpRange(u"10.1.0.0-10.1.16.0"));
    }

    void localSubnetsKeepTheFirstAddressOfEachSubnet_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("subnets");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("two in one /24")
            << QStringList { "192.168.1.20", "192.168.1.5" } << QStringList { "192.168.1.20" };
        QTest::newRow("distinct /24s keep their order") << QStringList { "10.0.1.7", "192.168.1.20",
            "10.0.2.7", "10.0.1.9" } << QStringList { "10.0.1.7", "192.168.1.20", "10.0.2.7" };
        QTest::newRow("text that is no address")
            << QStringList { "fe80::1", "10.0.0.4" } << QStringList { "10.0.0.4" };
    }
    void localSubnetsKeepTheFirstAddressOfEachSubnet()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, subnets);
        QCOMPARE(localSubnets(addresses), subnets);
    }

    void subnetScanHosts_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("own address left out")
            << "192.168.1.20" << QStringList() << 253
            << QStringList { "192.168.1.20", "192.168.1.0", "192.168.1.255" };
        QTest::newRow("paired and known left out")
            << "10.0.0.1" << QStringList { "10.0.0.2", "10.0.0.254", "10.0.1.3" } << 251
            << QStringList { "10.0.0.2", "10.0.0.254" };
    }
    void subnetScanHosts()
    {
        QFETCH(QString, local);
        QFETCH(QStringList, skipped);
        QFETCH(int, count);
        QFETCH(QStringList, absent);
        const QStringList hosts = ::subnetScanHosts(local, setOf(skipped));
        QCOMPARE(hosts.size(), count);
        for (const QString &host : absent)
            QVERIFY2(!hosts.contains(host), qPrintable(host));
    }

    void subnetWhoseHostsAreAllKnownAsksNobody()
    {
        QSet<QString> everyone;
        for (int host = 1; host <= 254; ++host)
            everyone.insert(QStringLiteral("10.0.0.%1").arg(host));
        QVERIFY(::subnetScanHosts(QStringLiteral("10.0.0.1"), everyone).isEmpty());
    }

    // Parallel subnet scans on a desktop share 256 requests: 85 each up to three subnets.
    void parallelSubnetLimit_data()
    {
        QTest::addColumn<int>("subnets");
        QTest::addColumn<int>("limit");
        QTest::newRow("1") << 1 << 85;
        QTest::newRow("3") << 3 << 85;
        QTest::newRow("4") << 4 << 64;
        QTest::newRow("5") << 5 << 51;
        QTest::newRow("256") << 256 << 1;
        QTest::newRow("300") << 300 << 1;
    }
    void parallelSubnetLimit()
    {
        QFETCH(int, subnets);
        QFETCH(int, limit);
        QCOMPARE(::parallelSubnetLimit(subnets), limit);
        QVERIFY(subnets * ::parallelSubnetLimit(subnets) <= std::max(256, subnets));
    }

    void scanLimitByPlatform()
    {
        QCOMPARE(scanLimit(true), 85);
        QCOMPARE(scanLimit(false), 64);
        QCOMPARE(scanLimit(), 85); // Linux is a desktop platform
    }

    void pairedRecheckTargets_data()
    {
        QTest::addColumn<QList<FavoriteDevice>>("paired");
        QTest::addColumn<QStringList>("nearby");
        QTest::addColumn<QStringList>("asked");

        QTest::newRow("none paired") << QList<FavoriteDevice>() << QStringList() << QStringList();
        QTest::newRow("nearby ones are not asked")
            << QList<FavoriteDevice> { paired("a", "10.0.0.2"), paired("b", "10.0.0.3") }
            << QStringList { "10.0.0.2" } << QStringList { "b" };
        QTest::newRow("of two records at one address the first is asked") << QList<FavoriteDevice> {
            paired("a", "10.0.0.2"), paired("b", "10.0.0.4"), paired("c", "10.0.0.2")
        } << QStringList() << QStringList { "a", "b" };
        QTest::newRow("all nearby") << QList<FavoriteDevice> { paired("a", "10.0.0.2"),
            paired("c", "10.0.0.2") }
                                    << QStringList { "10.0.0.2" } << QStringList();
    }
    void pairedRecheckTargets()
    {
        QFETCH(QList<FavoriteDevice>, paired);
        QFETCH(QStringList, nearby);
        QFETCH(QStringList, asked);
        std::map<QString, Device> devices;
        for (const QString &ip : nearby)
            devices.emplace(ip, known(ip));
        QStringList ids;
        for (const FavoriteDevice &record : ::pairedRecheckTargets(paired, devices))
            ids.append(record.id);
        QCOMPARE(ids, asked);
    }
};

QTEST_GUILESS_MAIN(TestScanTargets)
#include "tst_scans_targets.moc"
