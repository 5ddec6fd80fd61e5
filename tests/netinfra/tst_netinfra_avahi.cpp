// The Avahi wrappers against a real daemon: scripts/isolated --bus gives this test a private system
// bus and an avahi-daemon on orvbus0 (10.77.1.1).
#include <QtTest>

#include "NetinfraTestTools.h"
#include "discovery/avahi/AvahiClientConnection.h"
#include "discovery/avahi/AvahiResolvingBrowser.h"
#include "discovery/avahi/AvahiServicePublisher.h"

#include <QNetworkInterface>
#include <QSignalSpy>

#include <memory>

using State = AvahiClientConnection::State;

namespace {

const QString ServiceType = QStringLiteral("_orvtest._tcp");
constexpr int WaitMs = 15000;

// The arguments of the last found() for name, or an empty list.
QList<QVariant> lastFound(const QSignalSpy &spy, const QString &name)
{
    for (qsizetype i = spy.size() - 1; i >= 0; --i) {
        if (spy.at(i).at(0).toString() == name)
            return spy.at(i);
    }
    return {};
}

// How many signals in spy carry name as their first argument (services of earlier tests may still be
// in the daemon's cache and come and go meanwhile).
int countFor(const QSignalSpy &spy, const QString &name)
{
    return int(std::count_if(spy.cbegin(), spy.cend(),
        [&](const QList<QVariant> &arguments) { return arguments.at(0).toString() == name; }));
}

// The arguments of the last found() for name reported on the named interface, or an empty list.
QList<QVariant> lastFoundOn(const QSignalSpy &spy, const QString &name, const QString &interfaceName)
{
    const int index = QNetworkInterface::interfaceIndexFromName(interfaceName);
    for (qsizetype i = spy.size() - 1; i >= 0; --i) {
        if (spy.at(i).at(0).toString() == name && spy.at(i).at(4).toInt() == index)
            return spy.at(i);
    }
    return {};
}

QHostAddress ipv4(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

QString avahiPidFile()
{
    return QStringLiteral("/run/dbus/orvanta/avahi.pid");
}

} // namespace

class TestAvahi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<QList<QHostAddress>>();
        qRegisterMetaType<QMap<QString, QString>>();
        QVERIFY2(QFile::exists(avahiPidFile()), "run this test through scripts/isolated --bus");
    }

    void cleanup()
    {
        if (QNetworkInterface::interfaceIndexFromName(QStringLiteral("orvjoin0")) > 0)
            netinfra::ip(QStringLiteral("link del orvjoin0"));
        // A test that stopped the daemon and failed half-way must not leave the next one without it.
        if (!QFile::exists(avahiPidFile()))
            QVERIFY(netinfra::privateBus(QStringLiteral("--start-avahi")));
    }

    void connectionRunsOnThePrivateBus()
    {
        AvahiClientConnection connection;
        QCOMPARE(connection.state(), State::Connecting);
        QVERIFY(!connection.client());
        connection.start();
        QTRY_COMPARE_WITH_TIMEOUT(connection.state(), State::Running, WaitMs);
        QVERIFY(connection.client());
        QVERIFY(connection.errorString().isEmpty());
    }

    void publishedServiceIsFoundResolvedAndLost()
    {
        AvahiClientConnection connection;
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy established(&publisher, &AvahiServicePublisher::established);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        QSignalSpy lost(&browser, &AvahiResolvingBrowser::lost);
        connection.start();

        const QString name = QStringLiteral("Orvanta Test Ä");
        publisher.publish(name, ServiceType, 4242,
            { { QStringLiteral("v"), QStringLiteral("K10") },
                { QStringLiteral("fp"), QStringLiteral("0123456789abcdef0123456789abcdef01234567") },
                { QStringLiteral("ip4"), QStringLiteral("10.77.1.1,192.168.1.5") },
                { QStringLiteral("flag"), QString() } });
        browser.start();
        // Nothing is reported from inside the calls.
        QCOMPARE(established.size(), 0);
        QCOMPARE(found.size(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 1, WaitMs);
        QCOMPARE(established.first().first().toString(), name);
        QVERIFY(publisher.isEstablished());

        // The daemon announces the service on every interface it uses: orvbus0 and loopback. The
        // record of orvbus0 leads with its own address, the other records' follow.
        QTRY_VERIFY_WITH_TIMEOUT(!lastFoundOn(found, name, QStringLiteral("orvbus0")).isEmpty(), WaitMs);
        const QList<QVariant> service = lastFoundOn(found, name, QStringLiteral("orvbus0"));
        const auto addresses = service.at(1).value<QList<QHostAddress>>();
        QCOMPARE(addresses.value(0), ipv4("10.77.1.1"));
        auto allAddresses = [&] { return lastFound(found, name).at(1).value<QList<QHostAddress>>(); };
        QTRY_COMPARE_WITH_TIMEOUT(allAddresses().size(), 2, WaitMs);
        QVERIFY(allAddresses().contains(ipv4("127.0.0.1")));
        QCOMPARE(service.at(2).value<quint16>(), quint16(4242));
        const auto txt = service.at(3).value<QMap<QString, QString>>();
        QCOMPARE(txt.value(QStringLiteral("v")), QStringLiteral("K10"));
        QCOMPARE(txt.value(QStringLiteral("fp")), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        QCOMPARE(txt.value(QStringLiteral("ip4")), QStringLiteral("10.77.1.1,192.168.1.5"));
        QVERIFY(txt.contains(QStringLiteral("flag")));
        QVERIFY(browser.names().contains(name));

        publisher.withdraw();
        QVERIFY(!publisher.isPublishing());
        QTRY_COMPARE_WITH_TIMEOUT(countFor(lost, name), 1, WaitMs);
        QVERIFY(!browser.names().contains(name));
    }

    void nameCollisionTakesTheAlternativeName()
    {
        AvahiClientConnection connection;
        connection.start();
        AvahiServicePublisher first(&connection);
        AvahiServicePublisher second(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy firstEstablished(&first, &AvahiServicePublisher::established);
        QSignalSpy secondEstablished(&second, &AvahiServicePublisher::established);
        QSignalSpy collision(&second, &AvahiServicePublisher::collision);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        browser.start();

        first.publish(QStringLiteral("Twin"), ServiceType, 5001);
        QTRY_COMPARE_WITH_TIMEOUT(firstEstablished.size(), 1, WaitMs);
        second.publish(QStringLiteral("Twin"), ServiceType, 5002);
        QTRY_COMPARE_WITH_TIMEOUT(secondEstablished.size(), 1, WaitMs);

        QCOMPARE(collision.size(), 1);
        QCOMPARE(collision.first().at(0).toString(), QStringLiteral("Twin"));
        QCOMPARE(collision.first().at(1).toString(), QStringLiteral("Twin #2"));
        QCOMPARE(secondEstablished.first().first().toString(), QStringLiteral("Twin #2"));
        QCOMPARE(second.name(), QStringLiteral("Twin #2"));
        QCOMPARE(first.name(), QStringLiteral("Twin"));

        QTRY_VERIFY_WITH_TIMEOUT((!lastFound(found, QStringLiteral("Twin #2")).isEmpty()
                                     && !lastFound(found, QStringLiteral("Twin")).isEmpty()),
            WaitMs);
        QCOMPARE(lastFound(found, QStringLiteral("Twin")).at(2).value<quint16>(), quint16(5001));
        QCOMPARE(lastFound(found, QStringLiteral("Twin #2")).at(2).value<quint16>(), quint16(5002));
    }

    void republishingUpdatesWhatBrowsersSee()
    {
        AvahiClientConnection connection;
        connection.start();
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        browser.start();
        const QString name = QStringLiteral("Changing");

        publisher.publish(name, ServiceType, 1000, { { QStringLiteral("a"), QStringLiteral("1") } });
        QTRY_VERIFY_WITH_TIMEOUT(!lastFound(found, name).isEmpty(), WaitMs);
        QCOMPARE(lastFound(found, name).at(2).value<quint16>(), quint16(1000));

        publisher.publish(name, ServiceType, 2000, { { QStringLiteral("a"), QStringLiteral("2") } });
        auto updated = [&] {
            const QList<QVariant> service = lastFound(found, name);
            const auto txt = service.at(3).value<QMap<QString, QString>>();
            return service.at(2).value<quint16>() == 2000
                && txt.value(QStringLiteral("a")) == QStringLiteral("2");
        };
        QTRY_VERIFY_WITH_TIMEOUT(updated(), WaitMs);
    }

    void invalidServiceIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("type without protocol") << QStringLiteral("Fine") << QStringLiteral("_orvtest");
        QTest::newRow("name over 63 bytes") << QString(64, QLatin1Char('n')) << ServiceType;
        QTest::newRow("empty name") << QString() << ServiceType;
    }

    void invalidServiceIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        AvahiClientConnection connection;
        connection.start();
        AvahiServicePublisher publisher(&connection);
        QSignalSpy failed(&publisher, &AvahiServicePublisher::failed);
        QSignalSpy established(&publisher, &AvahiServicePublisher::established);
        publisher.publish(name, type, 4242);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, WaitMs);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(!publisher.isPublishing());
        QTest::qWait(200);
        QCOMPARE(established.size(), 0);
    }

    void lostOnlyWhenTheLastInterfaceGoes()
    {
        AvahiClientConnection connection;
        connection.start();
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        QSignalSpy lost(&browser, &AvahiResolvingBrowser::lost);
        const QString name = QStringLiteral("Multi");
        publisher.publish(name, ServiceType, 4243);
        browser.start();
        QTRY_VERIFY_WITH_TIMEOUT(!lastFound(found, name).isEmpty(), WaitMs);

        // A second interface: the daemon announces the service there too, so the name has two records.
        QVERIFY(netinfra::ip(QStringLiteral("link add orvjoin0 type veth peer name orvjoin1")));
        QVERIFY(netinfra::ip(QStringLiteral("link set orvjoin0 multicast on up")));
        QVERIFY(netinfra::ip(QStringLiteral("link set orvjoin1 up")));
        QVERIFY(netinfra::ip(QStringLiteral("addr add 10.77.3.1/24 dev orvjoin0")));
        QTRY_VERIFY_WITH_TIMEOUT(!lastFoundOn(found, name, QStringLiteral("orvjoin0")).isEmpty(), WaitMs);
        const auto addresses
            = lastFoundOn(found, name, QStringLiteral("orvjoin0")).at(1).value<QList<QHostAddress>>();
        QCOMPARE(addresses.value(0), ipv4("10.77.3.1"));
        QVERIFY(addresses.contains(ipv4("10.77.1.1")));

        // One record goes with its interface: the name is still there.
        QVERIFY(netinfra::ip(QStringLiteral("link del orvjoin0")));
        QTest::qWait(1500);
        QCOMPARE(countFor(lost, name), 0);
        QVERIFY(browser.names().contains(name));

        publisher.withdraw();
        QTRY_COMPARE_WITH_TIMEOUT(countFor(lost, name), 1, WaitMs);
        QTest::qWait(300);
        QCOMPARE(countFor(lost, name), 1);
    }

    void daemonGoneAndBack()
    {
        AvahiClientConnection connection;
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy states(&connection, &AvahiClientConnection::stateChanged);
        QSignalSpy established(&publisher, &AvahiServicePublisher::established);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        QSignalSpy lost(&browser, &AvahiResolvingBrowser::lost);
        connection.start();
        const QString name = QStringLiteral("Survivor");
        publisher.publish(name, ServiceType, 4244);
        browser.start();
        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 1, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!lastFound(found, name).isEmpty(), WaitMs);

        QVERIFY(netinfra::privateBus(QStringLiteral("--stop-avahi")));
        QTRY_COMPARE_WITH_TIMEOUT(connection.state(), State::Gone, WaitMs);
        QVERIFY(!connection.errorString().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(countFor(lost, name), 1, WaitMs);
        QTRY_VERIFY(!publisher.isEstablished());
        QVERIFY(publisher.isPublishing());
        QVERIFY(browser.isBrowsing());

        found.clear();
        QVERIFY(netinfra::privateBus(QStringLiteral("--start-avahi")));
        QTRY_COMPARE_WITH_TIMEOUT(connection.state(), State::Running, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 2, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!lastFound(found, name).isEmpty(), WaitMs);
        QVERIFY(states.contains(QList<QVariant> { QVariant::fromValue(State::Gone) }));
    }

    void waitsForADaemonMissingAtStart()
    {
        QVERIFY(netinfra::privateBus(QStringLiteral("--stop-avahi")));
        AvahiClientConnection connection;
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, ServiceType);
        QSignalSpy publishFailed(&publisher, &AvahiServicePublisher::failed);
        QSignalSpy browseFailed(&browser, &AvahiResolvingBrowser::failed);
        QSignalSpy established(&publisher, &AvahiServicePublisher::established);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        connection.start();
        QCOMPARE(connection.state(), State::Failure);
        QCOMPARE(connection.errorString(), QStringLiteral("Daemon not running"));

        const QString name = QStringLiteral("Late");
        publisher.publish(name, ServiceType, 4245);
        browser.start();
        QTRY_COMPARE(publishFailed.size(), 1);
        QTRY_COMPARE(browseFailed.size(), 1);
        QCOMPARE(publishFailed.first().first().toString(), QStringLiteral("Daemon not running"));

        QVERIFY(netinfra::privateBus(QStringLiteral("--start-avahi")));
        QTRY_COMPARE_WITH_TIMEOUT(connection.state(), State::Running, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 1, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!lastFound(found, name).isEmpty(), WaitMs);
        QCOMPARE(publishFailed.size(), 1);
    }

    void wrappersMayOutliveOrPrecedeTheConnection()
    {
        auto connection = std::make_unique<AvahiClientConnection>();
        connection->start();
        AvahiServicePublisher publisher(connection.get());
        AvahiResolvingBrowser browser(connection.get(), ServiceType);
        QSignalSpy established(&publisher, &AvahiServicePublisher::established);
        QSignalSpy found(&browser, &AvahiResolvingBrowser::found);
        publisher.publish(QStringLiteral("Short-lived"), ServiceType, 4246);
        browser.start();
        QTRY_COMPARE_WITH_TIMEOUT(established.size(), 1, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), WaitMs);
        // Freeing the client frees the group, browser and resolvers first; nothing may be used after.
        connection.reset();
        publisher.withdraw();
        browser.stop();
        browser.resolve(QStringLiteral("Short-lived"));
        publisher.publish(QStringLiteral("Again"), ServiceType, 4247);
        browser.start();
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(TestAvahi)
#include "tst_netinfra_avahi.moc"
