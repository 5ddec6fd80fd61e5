#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/DesktopPowerEvents.h"

// The desktop's power events from a real bus: a private dbus-daemon on which this test plays
// logind, and SIGTERM sent to the process itself.
class TestShellPower : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    QString m_address;

    void emitLogind(QDBusConnection &bus, const QString &signal, bool start)
    {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), signal);
        message << start;
        QVERIFY(bus.send(message));
    }

private slots:
    void initTestCase()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    void logindSignals()
    {
        QDBusConnection listener = QDBusConnection::connectToBus(m_address, QStringLiteral("listener"));
        QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
        QVERIFY(listener.isConnected() && logind.isConnected());
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

        DesktopPowerEvents power;
        QSignalSpy events(&power, &DesktopPowerEvents::powerEvent);
        QVERIFY(power.listenToLogind(listener));

        emitLogind(logind, QStringLiteral("PrepareForSleep"), true);
        emitLogind(logind, QStringLiteral("PrepareForSleep"), false);
        // A cancelled shutdown is no reason to leave.
        emitLogind(logind, QStringLiteral("PrepareForShutdown"), false);
        emitLogind(logind, QStringLiteral("PrepareForShutdown"), true);
        QTRY_COMPARE_WITH_TIMEOUT(events.count(), 3, 20000);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("sleep"));
        QCOMPARE(events.at(1).at(0).toString(), QStringLiteral("woke_up"));
        QCOMPARE(events.at(2).at(0).toString(), QStringLiteral("terminate_app"));

        // Another sender on the bus cannot pose as logind. A call on the same connection returns
        // only after the bus has taken the forged signal, so logind's next one reaches the listener
        // after it.
        QDBusConnection other = QDBusConnection::connectToBus(m_address, QStringLiteral("other"));
        emitLogind(other, QStringLiteral("PrepareForSleep"), true);
        const QDBusMessage ping = other.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        QCOMPARE(ping.type(), QDBusMessage::ReplyMessage);
        emitLogind(logind, QStringLiteral("PrepareForSleep"), false);
        QTRY_VERIFY_WITH_TIMEOUT(events.count() >= 4, 20000);
        QCOMPARE(events.count(), 4);
        QCOMPARE(events.at(3).at(0).toString(), QStringLiteral("woke_up"));

        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    // Without a bus there are no events, and nothing fails.
    void noBus()
    {
        QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        DesktopPowerEvents power;
        QVERIFY(!power.listenToLogind(none));
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    // SIGTERM becomes "terminate_app" on the event loop instead of ending the process.
    void terminationSignal()
    {
        DesktopPowerEvents power;
        QSignalSpy events(&power, &DesktopPowerEvents::powerEvent);
        QVERIFY(power.catchTermination());
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(events.count(), 1);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("terminate_app"));
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(events.count(), 2);
    }

    // Held from the process's start, SIGTERM does nothing until termination is caught; then it is
    // answered once, however many came meanwhile.
    void heldTerminationIsAnsweredOnceCaught()
    {
        QVERIFY(DesktopPowerEvents::holdTermination());
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(::raise(SIGTERM), 0);
        DesktopPowerEvents power;
        QSignalSpy events(&power, &DesktopPowerEvents::powerEvent);
        QCoreApplication::processEvents();
        QCOMPARE(events.count(), 0);

        QVERIFY(power.catchTermination());
        QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 20000);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("terminate_app"));
        // Nothing was left behind for a second answer.
        QCoreApplication::processEvents();
        QCOMPARE(events.count(), 1);
        DesktopPowerEvents::releaseTermination();
    }

    // Given back, SIGTERM takes its default action again; one held until then takes it at once.
    void releasedTerminationTakesItsDefaultAction_data()
    {
        QTest::addColumn<bool>("heldSignal");
        QTest::newRow("none held") << false;
        QTest::newRow("one held") << true;
    }

    void releasedTerminationTakesItsDefaultAction()
    {
        QFETCH(bool, heldSignal);
        // In a child: the default action ends the process that takes it.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (!DesktopPowerEvents::holdTermination())
                ::_exit(2);
            if (heldSignal)
                ::raise(SIGTERM);
            DesktopPowerEvents::releaseTermination();
            if (heldSignal)
                ::_exit(3);
            // Nothing held: the next one is not held either.
            ::raise(SIGTERM);
            ::_exit(4);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestShellPower)
#include "tst_shell_power.moc"
