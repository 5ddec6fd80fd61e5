// What this device advertises and in which order it asks the addresses of a browsed service.
#include <QtTest>

#include "discovery/MdnsAdvertisement.h"
#include "discovery/MdnsCandidates.h"

using Attributes = QList<QPair<QString, QString>>;

class TestMdnsRanking : public QObject
{
    Q_OBJECT

private slots:
    void rankEndpoint_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("knownIp");
        QTest::addColumn<int>("score");

        const QStringList locals { QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2") };
        QTest::newRow("known address beats everything") << "8.8.8.8" << locals << "8.8.8.8" << 1000;
        QTest::newRow("same /24 as the first local") << "192.168.1.20" << locals << "" << 900;
        QTest::newRow("same /24 as the second local") << "10.0.0.7" << locals << "" << 899;
        QTest::newRow("same /16 as the first local") << "192.168.7.1" << locals << "" << 700;
        QTest::newRow("same /16 as the second local") << "10.0.9.9" << locals << "" << 699;
        QTest::newRow("/24 of a later local beats /16 of an earlier one")
            << "10.0.0.9" << QStringList { "10.0.1.1", "10.0.0.1" } << "" << 899;
        QTest::newRow("first matching local counts")
            << "10.0.0.9" << QStringList { "10.0.0.1", "10.0.0.2" } << "" << 900;
        QTest::newRow("private elsewhere") << "172.20.3.4" << locals << "" << 300;
        QTest::newRow("private 172.31 edge") << "172.31.255.255" << locals << "" << 300;
        QTest::newRow("not private 172.32") << "172.32.0.1" << locals << "" << 0;
        QTest::newRow("link-local") << "169.254.10.1" << locals << "" << 100;
        QTest::newRow("link-local next to a link-local local")
            << "169.254.10.1" << QStringList { "169.254.10.2" } << "" << 900;
        QTest::newRow("public") << "8.8.8.8" << locals << "" << 0;
        QTest::newRow("loopback") << "127.0.0.1" << locals << "" << 0;
        QTest::newRow("no local addresses") << "192.168.1.20" << QStringList {} << "" << 300;
        QTest::newRow("broken local addresses match no subnet")
            << "192.168.1.20" << QStringList { "192.168.1", "192.168.1.5 " } << "" << 300;
        QTest::newRow("five octets is no address") << "192.168.1.20.1" << locals << "" << 0;
        QTest::newRow("octet above 255 is no address") << "192.168.1.256" << locals << "" << 0;
    }

    void rankEndpoint()
    {
        QFETCH(QString, candidate);
        QFETCH(QStringList, localIps);
        QFETCH(QString, knownIp);
        QFETCH(int, score);
        const std::optional<QString> known = knownIp.isEmpty() ? std::nullopt : std::optional(knownIp);
        QCOMPARE(::rankEndpoint(candidate, localIps, known), score);
    }

    void candidateEndpoints_data()
    {
        QTest::addColumn<QString>("ip4");
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("knownIp");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("ordered by score")
            << "10.0.0.7,192.168.1.20" << QStringList {} << QStringList { "192.168.1.5", "10.0.0.2" } << ""
            << QStringList { "192.168.1.20", "10.0.0.7" };
        QTest::newRow("entries trimmed, repeats and resolved duplicates dropped")
            << " 10.0.0.7 ,10.0.0.7,,192.168.1.20" << QStringList { "192.168.1.20", "10.1.2.3" }
            << QStringList { "10.0.0.2" } << "" << QStringList { "10.0.0.7", "192.168.1.20", "10.1.2.3" };
        QTest::newRow("equal scores keep their order, ip4 first")
            << "172.16.0.9" << QStringList { "10.9.9.9", "192.168.50.1" } << QStringList {} << ""
            << QStringList { "172.16.0.9", "10.9.9.9", "192.168.50.1" };
        QTest::newRow("known address first")
            << "192.168.1.20,192.168.1.21" << QStringList {} << QStringList { "192.168.1.5" }
            << "192.168.1.21" << QStringList { "192.168.1.21", "192.168.1.20" };
        QTest::newRow("ip4 outside the local network is ignored")
            << "8.8.8.8,127.0.0.1,0.0.0.0,224.0.0.251,192.168.1.20" << QStringList {}
            << QStringList { "192.168.1.5" } << "" << QStringList { "192.168.1.20" };
        QTest::newRow("ip4 garbage is ignored")
            << "fe80::1,host.local,10.0.0.300,10.0.0" << QStringList { "10.0.0.8" } << QStringList {} << ""
            << QStringList { "10.0.0.8" };
        QTest::newRow("resolved addresses are kept, ranked last when public")
            << "" << QStringList { "203.0.113.5", "10.0.0.8" } << QStringList {} << ""
            << QStringList { "10.0.0.8", "203.0.113.5" };
        QTest::newRow("nothing usable")
            << "x,y" << QStringList {} << QStringList { "10.0.0.2" } << "" << QStringList {};
    }

    void candidateEndpoints()
    {
        QFETCH(QString, ip4);
        QFETCH(QStringList, resolved);
        QFETCH(QStringList, localIps);
        QFETCH(QString, knownIp);
        QFETCH(QStringList, expected);
        MdnsService service {
            .name = QStringLiteral("Peer"), .port = 49283, .txt = {}, .addresses = resolved
        };
        if (!ip4.isEmpty())
            service.txt.insert(QStringLiteral("ip4"), ip4);
        const std::optional<QString> known = knownIp.isEmpty() ? std::nullopt : std::optional(knownIp);
        QCOMPARE(::candidateEndpoints(service, localIps, known), expected);
    }

    void serviceName_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << "Office PC"
                               << "Office PC";
        QTest::newRow("blank becomes the product name") << "   "
                                                        << "Orvanta";
        QTest::newRow("empty becomes the product name") << ""
                                                        << "Orvanta";
        QTest::newRow("surrounding blanks are kept") << "  Desk  "
                                                     << "  Desk  ";
        QTest::newRow("63 bytes fit") << QString(63, u'a') << QString(63, u'a');
        QTest::newRow("64 bytes are cut") << QString(64, u'a') << QString(63, u'a');
        // "é" takes two bytes: 31 of them are 62 bytes, a 32nd would make 64.
        QTest::newRow("two-byte characters are not split") << QString(40, u'é') << QString(31, u'é');
        // U+1F600 takes four bytes (a surrogate pair in UTF-16): 15 of them are 60 bytes.
        QTest::newRow("four-byte characters are not split")
            << QString::fromUtf8(QByteArray(20, 'x').replace('x', "\xF0\x9F\x98\x80"))
            << QString::fromUtf8(QByteArray(15, 'x').replace('x', "\xF0\x9F\x98\x80"));
    }

    void serviceName()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, expected);
        const QString name = mdnsServiceName(deviceName);
        QCOMPARE(name, expected);
        QVERIFY(name.toUtf8().size() <= kMdnsMaxNameBytes);
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
    }

    void joinIpv4Txt_data()
    {
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("expected");

        QTest::newRow("none") << QStringList {} << "";
        QTest::newRow("in order") << QStringList { "192.168.1.5", "10.0.0.2" } << "192.168.1.5,10.0.0.2";
        QTest::newRow("non-IPv4 texts skipped")
            << QStringList { "fe80::1", "10.0.0.2", "", "10.0.0.256", " 10.0.0.3" } << "10.0.0.2";

        // 15-character addresses: 15 of them with 14 commas are 239 characters, a 16th makes 255.
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many.append(QStringLiteral("192.168.100.%1").arg(100 + i));
        QTest::newRow("40 long addresses keep 15") << many << QStringList(many.mid(0, 15)).join(u',');

        QStringList base(20, QStringLiteral("10.0.0.10")); // 20 * 9 + 19 = 199 characters
        base << QStringLiteral("192.168.100.100") << QStringLiteral("192.168.100.101")
             << QStringLiteral("10.10.10.10"); // 243
        QTest::newRow("251 characters still fit") << (QStringList(base)
            << QStringLiteral("1.2.3.4")) << (QStringList(base) << QStringLiteral("1.2.3.4")).join(u',');
        // 10.0.0.1 would make 252; the shorter address after it would fit, but the walk has stopped.
        QTest::newRow("stops at the first address that does not fit")
            << (QStringList(base) << QStringLiteral("10.0.0.1") << QStringLiteral("1.2.3.4"))
            << base.join(u',');
    }

    void joinIpv4Txt()
    {
        QFETCH(QStringList, localIps);
        QFETCH(QString, expected);
        const QString joined = ::joinIpv4Txt(localIps);
        QCOMPARE(joined, expected);
        QVERIFY(joined.size() <= 251);
    }

    void txtAttributes()
    {
        QCOMPARE(
            mdnsTxtAttributes(QStringLiteral("K10"), QStringLiteral("ab12"), { QStringLiteral("10.0.0.2") }),
            (Attributes { { "v", "K10" }, { "fp", "ab12" }, { "ip4", "10.0.0.2" } }));
        // Without an address the attribute is left out rather than sent empty.
        QCOMPARE(
            mdnsTxtAttributes(QStringLiteral("K10"), QStringLiteral("ab12"), { QStringLiteral("fe80::1") }),
            (Attributes { { "v", "K10" }, { "fp", "ab12" } }));
    }
};

QTEST_GUILESS_MAIN(TestMdnsRanking)
#include "tst_mdns_ranking.moc"
