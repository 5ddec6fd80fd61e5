#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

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
        QTRY_COMPARE(events.count(), 3);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("sleep"));
        QCOMPARE(events.at(1).at(0).toString(), QStringLiteral("woke_up"));
        QCOMPARE(events.at(2).at(0).toString(), QStringLiteral("terminate_app"));

        // Another sender on the bus cannot pose as logind.
        QDBusConnection other = QDBusConnection::connectToBus(m_address, QStringLiteral("other"));
        emitLogind(other, QStringLiteral("PrepareForSleep"), true);
        QTest::qWait(200);
        QCOMPARE(events.count(), 3);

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
};

QTEST_GUILESS_MAIN(TestShellPower)
#include "tst_shell_power.moc"
