#include <QtTest>

#include "discovery/IpRange.h"

class TestIpRange : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<quint32>("size");

        QTest::newRow("short end") << "192.168.0.1-99"
                                   << "192.168.0.1"
                                   << "192.168.0.99" << 99u;
        QTest::newRow("full end") << "192.168.0.10-192.168.0.20"
                                  << "192.168.0.10"
                                  << "192.168.0.20" << 11u;
        QTest::newRow("across two subnets") << "192.168.1.10-192.168.2.5"
                                            << "192.168.1.10"
                                            << "192.168.2.5" << 252u;
        QTest::newRow("blanks around parts") << "  10.0.0.1 -  10.0.0.3 "
                                             << "10.0.0.1"
                                             << "10.0.0.3" << 3u;
        QTest::newRow("single host") << "10.1.2.3-3"
                                     << "10.1.2.3"
                                     << "10.1.2.3" << 1u;
        QTest::newRow("short end 255") << "172.16.5.0-255"
                                       << "172.16.5.0"
                                       << "172.16.5.255" << 256u;
        QTest::newRow("link-local") << "169.254.10.1-20"
                                    << "169.254.10.1"
                                    << "169.254.10.20" << 20u;
        QTest::newRow("largest allowed") << "10.0.0.0-10.0.15.255"
                                         << "10.0.0.0"
                                         << "10.0.15.255" << kMaxIpRangeHosts;
    }

    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(quint32, size);
        const std::optional<IpRange> range = parseIpRange(text);
        QVERIFY(range);
        QCOMPARE(intToIp(range->start), first);
        QCOMPARE(intToIp(range->end), last);
        QCOMPARE(range->size(), size);
        QCOMPARE(range->hostAt(0), first);
        QCOMPARE(range->hostAt(size - 1), last);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("reversed short end") << "192.168.0.30-20";
        QTest::newRow("reversed full end") << "192.168.0.30-192.168.0.2";
        QTest::newRow("no dash") << "192.168.0.1";
        QTest::newRow("two dashes") << "192.168.0.1-5-9";
        QTest::newRow("three octets") << "192.168.0-5";
        QTest::newRow("garbage") << "hello-world";
        QTest::newRow("empty") << "";
        QTest::newRow("empty end") << "192.168.0.1-";
        QTest::newRow("octet above 255") << "192.168.0.256-300";
        QTest::newRow("end octet above 255") << "192.168.0.1-192.168.0.256";
        QTest::newRow("short end above 255") << "192.168.0.1-300";
        QTest::newRow("negative short end") << "192.168.0.1--5";
        QTest::newRow("sign in octet") << "192.168.+0.1-5";
        QTest::newRow("letters in end") << "192.168.0.1-9a";
        QTest::newRow("public range") << "8.8.8.1-20";
        QTest::newRow("public end") << "192.168.255.250-192.169.0.5";
        QTest::newRow("private to public") << "10.255.255.250-11.0.0.5";
        QTest::newRow("loopback") << "127.0.0.1-5";
        QTest::newRow("too large") << "10.0.0.0-10.0.16.0";
        QTest::newRow("whole private block") << "10.0.0.0-10.255.255.255";
    }

    void refuses()
    {
        QFETCH(QString, text);
        QVERIFY(!parseIpRange(text));
    }

    void hostsAreComputedOnDemand()
    {
        const std::optional<IpRange> range = parseIpRange(u"192.168.1.250-192.168.2.3");
        QVERIFY(range);
        QStringList hosts;
        for (quint32 i = 0; i < range->size(); ++i)
            hosts.append(range->hostAt(i));
        QCOMPARE(hosts,
            (QStringList { "192.168.1.250", "192.168.1.251", "192.168.1.252", "192.168.1.253",
                "192.168.1.254", "192.168.1.255", "192.168.2.0", "192.168.2.1", "192.168.2.2",
                "192.168.2.3" }));
    }

    void addressesConvertBothWays()
    {
        QCOMPARE(ipToInt(u"192.168.0.1"), std::optional<quint32>(0xC0A80001u));
        QCOMPARE(intToIp(0xC0A80001u), QStringLiteral("192.168.0.1"));
        QCOMPARE(ipToInt(u"255.255.255.255"), std::optional<quint32>(0xFFFFFFFFu));
        QVERIFY(!ipToInt(u"1.2.3"));
        QVERIFY(!ipToInt(u"1.2.3.4.5"));
        QVERIFY(!ipToInt(u"1.2.3.1000"));
    }
};

QTEST_GUILESS_MAIN(TestIpRange)
#include "tst_prefs_iprange.moc"
