#include <QNetworkInterface>
#include <QProcess>
#include <QtTest>

#include "core/platform/native/InterfaceAddressList.h"

namespace {

// The test runs in a network namespace of its own, so it may shape that namespace's interfaces.
bool ip(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning() << "ip" << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

std::optional<InterfaceAddress> find(const QString &address)
{
    for (const InterfaceAddress &item : listInterfaceAddresses()) {
        if (item.address == address)
            return item;
    }
    return std::nullopt;
}

} // namespace

class TestNativeInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A preferred address and one past its preferred lifetime beside 127.0.0.1, and a veth end that stays
        // down.
        QVERIFY(ip({ QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("192.168.77.5/24"),
            QStringLiteral("dev"), QStringLiteral("lo") }));
        QVERIFY(ip({ QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("192.168.77.6/24"),
            QStringLiteral("dev"), QStringLiteral("lo"), QStringLiteral("preferred_lft"), QStringLiteral("0"),
            QStringLiteral("valid_lft"), QStringLiteral("300") }));
        QVERIFY(ip({ QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("orv0"),
            QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
            QStringLiteral("orv1") }));
        QVERIFY(ip({ QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.9.8.7/16"),
            QStringLiteral("dev"), QStringLiteral("orv0") }));
    }

    void describesEachIpv4Address_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<int>("prefixLength");
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<bool>("isUp");
        QTest::addColumn<bool>("isLoopback");
        QTest::addColumn<bool>("isPreferred");
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "lo" << 8 << "255.0.0.0" << true << true << true;
        QTest::newRow("second address on loopback") << "192.168.77.5"
                                                    << "lo" << 24 << "255.255.255.0" << true << true << true;
        QTest::newRow("address past its preferred lifetime")
            << "192.168.77.6"
            << "lo" << 24 << "255.255.255.0" << true << true << false;
        QTest::newRow("interface that is down") << "10.9.8.7"
                                                << "orv0" << 16 << "255.255.0.0" << false << false << true;
    }

    void describesEachIpv4Address()
    {
        QFETCH(QString, address);
        QFETCH(QString, interfaceName);
        QFETCH(int, prefixLength);
        QFETCH(QString, netmask);
        QFETCH(bool, isUp);
        QFETCH(bool, isLoopback);
        QFETCH(bool, isPreferred);

        const auto item = find(address);
        QVERIFY2(item, qPrintable(address));
        QCOMPARE(item->interfaceName, interfaceName);
        QCOMPARE(item->interfaceIndex, QNetworkInterface::interfaceIndexFromName(interfaceName));
        QVERIFY(item->interfaceIndex > 0);
        QCOMPARE(item->prefixLength, std::optional<int>(prefixLength));
        QCOMPARE(item->netmask, netmask);
        QCOMPARE(item->isUp, isUp);
        QCOMPARE(item->isRunning, isUp);
        QCOMPARE(item->isLoopback, isLoopback);
        // Loopback carries multicast in these namespaces; veth always does.
        QCOMPARE(item->isMulticast, true);
        QCOMPARE(item->isPointToPoint, false);
        QCOMPARE(item->isPreferred, isPreferred);
    }

    void listsNoIpv6Addresses()
    {
        for (const InterfaceAddress &item : listInterfaceAddresses())
            QVERIFY2(!item.address.contains(QLatin1Char(':')), qPrintable(item.address));
    }

    void channelFormHasTheKeysReadersExpect()
    {
        const auto item = find(QStringLiteral("192.168.77.5"));
        QVERIFY(item);
        const QVariantMap map = item->toMap();
        QCOMPARE(map.keys(),
            (QStringList { QStringLiteral("address"), QStringLiteral("interfaceIndex"),
                QStringLiteral("interfaceName"), QStringLiteral("isPreferred"), QStringLiteral("isUp"),
                QStringLiteral("prefixLength") }));
        QCOMPARE(map.value(QStringLiteral("address")), QVariant(QStringLiteral("192.168.77.5")));
        QCOMPARE(map.value(QStringLiteral("interfaceName")), QVariant(QStringLiteral("lo")));
        QCOMPARE(map.value(QStringLiteral("interfaceIndex")).typeId(), QMetaType::Int);
        QCOMPARE(map.value(QStringLiteral("prefixLength")), QVariant(24));
        QCOMPARE(map.value(QStringLiteral("isUp")), QVariant(true));
        QCOMPARE(map.value(QStringLiteral("isPreferred")), QVariant(true));

        InterfaceAddress unknownPrefix = *item;
        unknownPrefix.prefixLength.reset();
        const QVariantMap withoutPrefix = unknownPrefix.toMap();
        QVERIFY(withoutPrefix.contains(QStringLiteral("prefixLength")));
        QVERIFY(withoutPrefix.value(QStringLiteral("prefixLength")).isNull());
    }
};

QTEST_GUILESS_MAIN(TestNativeInterfaces)
#include "tst_native_interfaces.moc"
