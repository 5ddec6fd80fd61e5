// Without a system bus (scripts/isolated hides the host's), the Avahi wrappers report failure and
// stay usable: the caller decides to keep mDNS off.
#include <QtTest>

#include "discovery/avahi/AvahiClientConnection.h"
#include "discovery/avahi/AvahiResolvingBrowser.h"
#include "discovery/avahi/AvahiServicePublisher.h"

#include <QSignalSpy>

using State = AvahiClientConnection::State;

class TestAvahiNoDaemon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")),
            "run this test through scripts/isolated (without --bus)");
    }

    void connectionFails()
    {
        AvahiClientConnection connection;
        QSignalSpy states(&connection, &AvahiClientConnection::stateChanged);
        connection.start();
        QCOMPARE(connection.state(), State::Failure);
        QCOMPARE(states.size(), 1);
        QVERIFY(!connection.errorString().isEmpty());
        QVERIFY(!connection.client());
        // Trying again is harmless and gives the same answer.
        connection.start();
        QCOMPARE(connection.state(), State::Failure);
        QCOMPARE(states.size(), 1);
    }

    void publisherAndBrowserReportTheFailure()
    {
        AvahiClientConnection connection;
        connection.start();
        AvahiServicePublisher publisher(&connection);
        AvahiResolvingBrowser browser(&connection, QStringLiteral("_orvtest._tcp"));
        QSignalSpy publishFailed(&publisher, &AvahiServicePublisher::failed);
        QSignalSpy browseFailed(&browser, &AvahiResolvingBrowser::failed);

        publisher.publish(QStringLiteral("Nobody hears"), QStringLiteral("_orvtest._tcp"), 4242);
        browser.start();
        QCOMPARE(publishFailed.size(), 0);
        QCOMPARE(browseFailed.size(), 0);
        QTRY_COMPARE(publishFailed.size(), 1);
        QTRY_COMPARE(browseFailed.size(), 1);
        QCOMPARE(publishFailed.first().first().toString(), connection.errorString());
        QCOMPARE(browseFailed.first().first().toString(), connection.errorString());
        QVERIFY(!publisher.isEstablished());
        QVERIFY(browser.names().isEmpty());

        publisher.withdraw();
        browser.stop();
        // Without a daemon nothing is on the way: a second failure would be a queued call.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(publishFailed.size(), 1);
    }

    void failureReachesWrappersMadeBeforeStart()
    {
        AvahiClientConnection connection;
        AvahiServicePublisher publisher(&connection);
        QSignalSpy failed(&publisher, &AvahiServicePublisher::failed);
        publisher.publish(QStringLiteral("Early"), QStringLiteral("_orvtest._tcp"), 4242);
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 0); // still Connecting: nothing known yet
        connection.start();
        QTRY_COMPARE(failed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAvahiNoDaemon)
#include "tst_netinfra_avahi_nodaemon.moc"
