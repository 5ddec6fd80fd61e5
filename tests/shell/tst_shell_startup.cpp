#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "ShellTestSupport.h"
#include "app/AppRootController.h"
#include "app/HomeTab.h"
#include "app/HomeTabNotifier.h"
#include "app/StartupArguments.h"
#include "app/WelcomeCompletion.h"
#include "core/platform/DesktopPowerEvents.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppVersionNotifier.h"
#include "core/state/DeviceInfoNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/ThisDeviceNotifier.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

// The start-up's pieces that need no window: the hidden-start option, the home tab holder, the
// welcome flag, the work after the first frame with its power events, and the root's reaction to
// network changes.
class TestShellStartup : public QObject
{
    Q_OBJECT

private slots:
    void hiddenStartOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("slash") << QStringList { "/startup" } << true;
        QTest::newRow("dash") << QStringList { "-startup" } << true;
        QTest::newRow("anywhere") << QStringList { "-v", "x", "/startup", "y" } << true;
        QTest::newRow("two dashes") << QStringList { "--startup" } << false;
        QTest::newRow("other case") << QStringList { "/Startup", "-STARTUP" } << false;
        QTest::newRow("no prefix") << QStringList { "startup" } << false;
        QTest::newRow("glued") << QStringList { "/startup=1" } << false;
    }

    void hiddenStartOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hidden);
        QCOMPARE(startsHidden(arguments), hidden);
    }

    void homeTabs()
    {
        QCOMPARE(toText(HomeTab::capture), QStringLiteral("HomeTab.capture"));
        QCOMPARE(toText(HomeTab::about), QStringLiteral("HomeTab.about"));
        QCOMPARE(homeTabFromIndex(2), std::optional<HomeTab>(HomeTab::devices));
        QCOMPARE(homeTabFromIndex(-1), std::nullopt);
        QCOMPARE(homeTabFromIndex(5), std::nullopt);

        HomeTabNotifier holder;
        QCOMPARE(holder.state(), HomeTab::capture);
        QSignalSpy changes(&holder, &HomeTabNotifier::stateChanged);
        holder.setHomeTab(HomeTab::capture);
        QCOMPARE(changes.count(), 0);
        holder.setHomeTab(HomeTab::gallery);
        holder.setHomeTab(HomeTab::gallery);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(holder.state(), HomeTab::gallery);
    }

    // This device follows the server: without one it has no port and no name; a new name in the
    // settings shows only once the server has been restarted with it.
    void thisDeviceFollowsTheServer()
    {
        ShellWorld world;
        AppContainer &container = *world.container;
        ThisDeviceNotifier &holder = container.thisDevice();
        QSignalSpy changed(&holder, &ThisDeviceNotifier::stateChanged);
        const Device idle = holder.state();
        QCOMPARE(idle.ip, QStringLiteral("-")); // the namespace has loopback only
        QCOMPARE(idle.port, -1);
        QCOMPARE(idle.alias, QStringLiteral("-"));
        QCOMPARE(idle.fingerprint, container.security().state().certificateHash);
        QCOMPARE(idle.deviceType, DeviceType::linux);
        QCOMPARE(container.deviceInfo().state().deviceType, DeviceType::linux);
        QCOMPARE(container.appVersion().state(), std::optional(QStringLiteral(ORVANTA_VERSION)));

        waitForTask(container.server().startServerFromSettings());
        QCOMPARE(holder.state().port, container.settings().state().port);
        QCOMPARE(holder.state().alias, container.settings().state().deviceName);
        QCOMPARE(changed.count(), 1);

        container.settings().setAlias(QStringLiteral("Renamed"));
        QVERIFY(holder.state().alias != QStringLiteral("Renamed"));
        waitForTask(container.server().restartServer());
        QCOMPARE(holder.state().alias, QStringLiteral("Renamed"));

        waitForTask(container.server().stopServer());
        QCOMPARE(holder.state(), idle);
    }

    // A new install stores false; completing writes true to the file at once.
    void welcomeCompletion()
    {
        ShellWorld world({ { "welcome_completed", false } });
        QVERIFY(!isWelcomeCompleted(*world.store));
        markWelcomeCompleted(*world.store);
        QVERIFY(isWelcomeCompleted(*world.store));
        QCOMPARE(world.home.readPreferences().value("orvanta.welcome_completed"), QJsonValue(true));
    }

    // After the first frame, in order: the capture tab, the window frame's brightness, the
    // network watch (whose first refresh restarts discovery), the server, the quick smart scan;
    // the autostart entry follows the setting a moment later; only then does the start count as
    // done.
    void sequenceAfterTheFirstFrame()
    {
        ShellWorld world;
        world.container->homeTab().setHomeTab(HomeTab::devices);
        world.container->settings().setAutostart(false);
        int brightnessCalls = 0;
        HomeStartup::Hooks hooks;
        hooks.applyThemeBrightness = [&] { ++brightnessCalls; };
        hooks.setAutoStart = [&](bool enable) {
            world.autoStartCalls << enable;
            return true;
        };
        hooks.autoStartDelay = std::chrono::milliseconds(300);
        HomeStartup startup(*world.operations, nullptr, hooks);
        QSignalSpy done(&startup, &HomeStartup::startupDoneChanged);

        // What the network watch had done by the time the server began to start.
        static std::optional<QStringList> callsAtServerStart;
        static ShellWorld *watched = nullptr;
        static QtMessageHandler previousHandler = nullptr;
        callsAtServerStart.reset();
        watched = &world;
        previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (message.contains(QLatin1String("Starting server")) && !callsAtServerStart) {
                    callsAtServerStart = watched->discovery.calls;
                    if (!watched->container->networkInfo().state().initialized)
                        callsAtServerStart->append(QStringLiteral("(no network state)"));
                }
                previousHandler(type, context, message);
            });

        QVERIFY(!startup.isStartupDone());
        waitForTask(startup.onHomeFirstFrame());
        qInstallMessageHandler(previousHandler);
        QVERIFY(startup.isStartupDone());
        QCOMPARE(done.count(), 1);
        QCOMPARE(world.container->homeTab().state(), HomeTab::capture);
        QCOMPARE(brightnessCalls, 1);
        QVERIFY(world.discovery.calls.contains(QStringLiteral("smartScan(quick)")));
        QCOMPARE(callsAtServerStart.value_or(QStringList { QStringLiteral("(no server start)") }),
            QStringList { QStringLiteral("restartDiscovery") });
        QCOMPARE(world.discovery.calls.count(QStringLiteral("restartDiscovery")), 1);
        QVERIFY(world.container->server().state());
        QCOMPARE(world.container->server().state()->port, world.container->settings().state().port);
        QVERIFY(world.autoStartCalls.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(world.autoStartCalls, QList<bool> { false }, 20000);

        // Once per process.
        waitForTask(startup.onHomeFirstFrame());
        QCOMPARE(world.discovery.calls.size(), 2);
        QCOMPARE(done.count(), 1);
    }

    // The real autostart entry is written 2 s after the sequence, as the setting says.
    void autostartEntryTwoSecondsLater()
    {
        ShellWorld world;
        HomeStartup startup(*world.operations, nullptr, {});
        const QString entry = world.home.root() + QStringLiteral("/config/autostart/orvanta.desktop");
        QElapsedTimer clock;
        clock.start();
        waitForTask(startup.onHomeFirstFrame());
        // Not before the delay (a late look only makes the measured time longer). The timer is
        // coarse at this length and may fire up to 5 % early.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(entry), 20000);
        QVERIFY2(clock.elapsed() >= 1900, QByteArray::number(clock.elapsed()));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("/startup"));
    }

    void powerEvents_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("terminations");
        QTest::newRow("sleep") << "sleep" << QStringList { "sendExitAnnouncement" } << 0;
        QTest::newRow("woke up") << "woke_up" << QStringList { "quickScan" } << 0;
        QTest::newRow("terminate") << "terminate_app" << QStringList { "sendExitAnnouncement" } << 1;
        QTest::newRow("other") << "hibernate" << QStringList() << 0;
    }

    void powerEvents()
    {
        QFETCH(QString, event);
        QFETCH(QStringList, calls);
        QFETCH(int, terminations);
        ShellWorld world;
        DesktopPowerEvents power;
        HomeStartup::Hooks hooks;
        hooks.setAutoStart = [](bool) { return true; };
        hooks.terminate = [&] { ++world.terminations; };
        HomeStartup startup(*world.operations, &power, hooks);

        // Before the start-up is done, power events go unheard.
        Q_EMIT power.powerEvent(event);
        QCoreApplication::processEvents();
        QVERIFY(world.discovery.calls.isEmpty());

        waitForTask(startup.onHomeFirstFrame());
        world.discovery.calls.clear();
        Q_EMIT power.powerEvent(event);
        QTRY_COMPARE(world.discovery.calls, calls);
        QCOMPARE(world.terminations, terminations);
    }

    // With the port taken, the start error is shown as an error notice with its text, and the
    // capture permission check and the scan still follow.
    void failedServerStartGoesOn()
    {
        ShellWorld world;
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::AnyIPv4, 0));
        world.container->settings().setPort(blocker.serverPort());
        QSignalSpy notices(&world.container->notices(), &NoticeCenter::noticeRequested);
        waitForTask(world.startup->onHomeFirstFrame());
        QVERIFY(world.startup->isStartupDone());
        QVERIFY(!world.container->server().state());
        QVERIFY(!world.operations->serverRunning());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).value<NoticeCenter::Kind>(), NoticeCenter::Kind::Error);
        QVERIFY(!notices.at(0).at(1).toString().isEmpty());
        QVERIFY(world.discovery.calls.contains(QStringLiteral("smartScan(quick)")));
    }

    void networkChangeRestartsDiscovery_data()
    {
        QTest::addColumn<bool>("multicastOn");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("multicast on") << true << QStringList { "restartDiscovery" };
        QTest::newRow("multicast off") << false << QStringList { "restartDiscovery", "scanDebounced" };
    }

    void networkChangeRestartsDiscovery()
    {
        QFETCH(bool, multicastOn);
        QFETCH(QStringList, calls);
        ShellWorld world;
        world.discovery.multicastOn = multicastOn;
        NetworkState before;
        NetworkState after;
        after.initialized = true;
        after.localIps = { QStringLiteral("192.168.1.20") };
        Q_EMIT world.container->networkInfo().stateChanged(before, after);
        QTRY_COMPARE(world.discovery.calls, calls);

        // A desktop window going to the background changes nothing.
        world.root->handleForegroundChange(AppRootController::AppLifecycle::background);
        world.root->handleForegroundChange(AppRootController::AppLifecycle::foreground);
        QCOMPARE(world.discovery.calls, calls);
    }
};

QTEST_GUILESS_MAIN(TestShellStartup)
#include "tst_shell_startup.moc"
