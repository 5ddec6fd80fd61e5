#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

#include "ShellTestSupport.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/desktop/AppWindow.h"
#include "ui/desktop/ApplicationExit.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/desktop/TrayWatcher.h"
#include "ui/desktop/WindowPlacementRules.h"
#include "ui/desktop/WindowStateStore.h"
#include "ui/desktop/WindowWatcher.h"

// Window bounds, the window watcher, the tray and the exit, on the offscreen platform with real
// windows and a real preference file.
class TestShellWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QWindow> m_native;
    std::unique_ptr<AppWindow> m_window;

    QJsonObject stored() const { return m_world->home.readPreferences(); }
    double storedValue(const char *key) const
    {
        return stored().value(QStringLiteral("orvanta.") + key).toDouble(-1);
    }

private slots:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        m_native = std::make_unique<QWindow>();
        m_window = std::make_unique<AppWindow>(m_native.get());
    }

    void cleanup()
    {
        m_window.reset();
        m_native.reset();
        m_world.reset();
    }

    void defaultSize_data()
    {
        QTest::addColumn<QSize>("visibleArea");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large display") << QSize(1920, 1040) << QSize(820, 708);
        QTest::newRow("small display") << QSize(700, 600) << QSize(700, 600);
        QTest::newRow("tiny display") << QSize(380, 450) << QSize(400, 500);
        QTest::newRow("exact") << QSize(820, 708) << QSize(820, 708);
    }

    void defaultSize()
    {
        QFETCH(QSize, visibleArea);
        QFETCH(QSize, expected);
        QCOMPARE(defaultWindowSize(visibleArea), expected);
    }

    void positionOnDisplays_data()
    {
        QTest::addColumn<std::optional<QPointF>>("position");
        QTest::addColumn<QList<QSize>>("displays");
        QTest::addColumn<bool>("onDisplays");
        const QList<QSize> one { QSize(1920, 1080) };
        const QList<QSize> two { QSize(1920, 1080), QSize(1280, 1440) };
        QTest::newRow("none") << std::optional<QPointF>() << one << false;
        QTest::newRow("origin") << std::optional<QPointF>(QPointF(0, 0)) << one << true;
        QTest::newRow("last pixel") << std::optional<QPointF>(QPointF(1919.5, 1079)) << one << true;
        QTest::newRow("right of it") << std::optional<QPointF>(QPointF(1920, 10)) << one << false;
        QTest::newRow("below it") << std::optional<QPointF>(QPointF(10, 1080)) << one << false;
        QTest::newRow("left of the origin") << std::optional<QPointF>(QPointF(-50, 10)) << two << false;
        QTest::newRow("above the origin") << std::optional<QPointF>(QPointF(10, -1)) << two << false;
        QTest::newRow("second display") << std::optional<QPointF>(QPointF(2500, 1300)) << two << true;
        QTest::newRow("beyond both") << std::optional<QPointF>(QPointF(3200, 0)) << two << false;
        QTest::newRow("no displays") << std::optional<QPointF>(QPointF(0, 0)) << QList<QSize>() << false;
    }

    void positionOnDisplays()
    {
        QFETCH(std::optional<QPointF>, position);
        QFETCH(QList<QSize>, displays);
        QFETCH(bool, onDisplays);
        QCOMPARE(isWindowPositionOnDisplays(position, displays), onDisplays);
    }

    // A refused position changes no key; a size is always stored; the bounds go together or not
    // at all.
    void savingBounds()
    {
        WindowStateStore store(*m_world->store, [] { return QList<QSize> { QSize(1920, 1080) }; });
        store.savePosition(QPointF(100, 120));
        QCOMPARE(storedValue("window_pos_x"), 100.0);
        QCOMPARE(storedValue("window_pos_y"), 120.0);
        store.savePosition(QPointF(-50, 10));
        QCOMPARE(storedValue("window_pos_x"), 100.0);
        QCOMPARE(storedValue("window_pos_y"), 120.0);

        store.saveSize(QSizeF(640, 520));
        QCOMPARE(storedValue("window_width"), 640.0);
        QCOMPARE(storedValue("window_height"), 520.0);

        store.storeWindowBounds(QPointF(5000, 5), QSizeF(900, 800));
        QCOMPARE(storedValue("window_pos_x"), 100.0);
        QCOMPARE(storedValue("window_width"), 640.0);
        store.storeWindowBounds(QPointF(30, 40), QSizeF(900, 800));
        QCOMPARE(store.savedPosition(), std::optional<QPointF>(QPointF(30, 40)));
        QCOMPARE(store.savedSize(), std::optional<QSizeF>(QSizeF(900, 800)));
    }

    void restoringBounds_data()
    {
        QTest::addColumn<QJsonObject>("saved");
        QTest::addColumn<bool>("restored");
        QTest::newRow("nothing saved") << QJsonObject() << false;
        QTest::newRow("valid") << QJsonObject { { "window_pos_x", 20 }, { "window_pos_y", 30 },
            { "window_width", 500 }, { "window_height", 560 } }
                               << true;
        QTest::newRow("off the displays") << QJsonObject { { "window_pos_x", -50 }, { "window_pos_y", 30 },
            { "window_width", 500 }, { "window_height", 560 } }
                                          << false;
        QTest::newRow("size without position")
            << QJsonObject { { "window_width", 500 }, { "window_height", 560 } } << false;
        QTest::newRow("half a position") << QJsonObject { { "window_pos_x", 20 }, { "window_width", 500 },
            { "window_height", 560 } } << false;
    }

    // A saved place on the displays is taken as it is; anything else gives the default size,
    // centred on the primary display.
    void restoringBounds()
    {
        QFETCH(QJsonObject, saved);
        QFETCH(bool, restored);
        for (auto it = saved.begin(); it != saved.end(); ++it)
            m_world->store->setWindowValue(it.key(), it.value().toDouble());
        WindowStateStore(*m_world->store).restoreWindowBounds(*m_window);

        QCOMPARE(m_native->minimumSize(), QSize(400, 500));
        const QSize expectedDefault = defaultWindowSize(primaryDisplayVisibleSize());
        if (restored) {
            QCOMPARE(m_window->size(), QSize(500, 560));
            QCOMPARE(m_window->position(), QPoint(20, 30));
        } else {
            QCOMPARE(m_window->size(), expectedDefault);
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            QCOMPARE(m_window->position(),
                QPoint(area.x() + (area.width() - expectedDefault.width()) / 2,
                    area.y() + (area.height() - expectedDefault.height()) / 2));
        }
    }

    void closeButton_data()
    {
        QTest::addColumn<bool>("closeToTray");
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("close to tray") << true << true << true << false;
        // Hidden, the window could be found again only by a second start.
        QTest::newRow("close to tray without a tray") << true << false << false << true;
        QTest::newRow("exit") << false << true << false << false;
        QTest::newRow("exit without a tray") << false << false << false << false;
    }

    // The close button stores the bounds, then hides the window, minimises it where the desktop
    // shows no tray, or ends the program; the window itself never closes by it.
    void closeButton()
    {
        QFETCH(bool, closeToTray);
        QFETCH(bool, trayShown);
        QFETCH(bool, hidden);
        QFETCH(bool, minimized);
        m_world->container->settings().setCloseToTray(closeToTray);
        int exits = 0;
        WindowWatcher watcher(
            *m_window, WindowStateStore(*m_world->store), m_world->container->settings(), [&] { ++exits; },
            [&] { return trayShown; });
        m_window->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_native.get(), 20000));
        m_native->setFramePosition(QPoint(60, 70));
        m_native->resize(600, 650);
        QTRY_COMPARE(m_window->position(), QPoint(60, 70));

        QVERIFY(!m_native->close());
        QCOMPARE(storedValue("window_pos_x"), 60.0);
        QCOMPARE(storedValue("window_pos_y"), 70.0);
        QCOMPARE(storedValue("window_width"), 600.0);
        QCOMPARE(storedValue("window_height"), 650.0);
        QCOMPARE(m_native->isVisible(), !hidden);
        QCOMPARE(m_window->isMinimized(), minimized);
        QCOMPARE(exits, closeToTray ? 0 : 1);
    }

    // The tray is asked at every close: a panel that goes away while the program runs leaves the
    // window minimised at the next close, and one that comes back takes it again.
    void trayThatGoesAndComesBack()
    {
        bool trayShown = true;
        WindowWatcher watcher(
            *m_window, WindowStateStore(*m_world->store), m_world->container->settings(),
            [] { QFAIL("the program ended"); }, [&] { return trayShown; });
        m_window->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_native.get(), 20000));
        QVERIFY(!m_native->close());
        QVERIFY(!m_native->isVisible());

        trayShown = false;
        m_window->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_native.get(), 20000));
        QVERIFY(!m_native->close());
        QVERIFY(m_native->isVisible());
        QVERIFY(m_window->isMinimized());

        trayShown = true;
        m_window->showWindow();
        QVERIFY(!m_window->isMinimized());
        QVERIFY(!m_native->close());
        QVERIFY(!m_native->isVisible());
    }

    // Moving and resizing are stored once the burst is over.
    void movingAndResizing()
    {
        WindowWatcher watcher(
            *m_window, WindowStateStore(*m_world->store), m_world->container->settings(), [] {});
        m_window->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_native.get(), 20000));
        for (int x = 10; x <= 50; x += 10)
            m_native->setFramePosition(QPoint(x, 25));
        m_native->resize(610, 620);
        QTRY_COMPARE(storedValue("window_pos_x"), 50.0);
        QCOMPARE(storedValue("window_pos_y"), 25.0);
        QTRY_COMPARE(storedValue("window_width"), 610.0);
        QCOMPARE(storedValue("window_height"), 620.0);

        // A pending save is written when the program ends.
        m_native->setFramePosition(QPoint(80, 90));
        QCoreApplication::processEvents();
        watcher.flush();
        QCOMPARE(storedValue("window_pos_x"), 80.0);
    }

    // The tray: two entries keyed "open" and "close" in the current language, the product name
    // as tooltip; a new language makes them anew.
    void trayMenu()
    {
        TrayIcon tray(m_world->locale);
        tray.initTray();
        QVERIFY(tray.icon());
        QCOMPARE(tray.icon()->toolTip(), QStringLiteral("Orvanta"));
        QVERIFY(!tray.icon()->icon().isNull());
        const QList<QAction *> actions = tray.menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->data().toString(), QStringLiteral("open"));
        QCOMPARE(actions[0]->text(), QStringLiteral("Show Orvanta"));
        QCOMPARE(actions[1]->data().toString(), QStringLiteral("close"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Quit"));

        const QSystemTrayIcon *first = tray.icon();
        tray.initTray();
        QVERIFY(tray.icon());
        QVERIFY(tray.icon() != first);
        QCOMPARE(tray.menu()->actions().size(), 2);

        tray.removeTray();
        QVERIFY(!tray.icon());
    }

    // A click hides the window when it is in front and shows it otherwise; the menu's entries
    // show the window and end the program.
    void trayReactions()
    {
        TrayIcon tray(m_world->locale);
        tray.initTray();
        int exits = 0;
        TrayWatcher watcher(tray, *m_window, [&] { ++exits; });

        Q_EMIT tray.iconClicked();
        QTRY_VERIFY(m_native->isVisible());
        QTRY_VERIFY(m_native->isActive());
        Q_EMIT tray.iconClicked();
        QTRY_VERIFY(!m_native->isVisible());

        m_native->showMinimized();
        QTRY_VERIFY(m_native->windowStates() & Qt::WindowMinimized);
        Q_EMIT tray.iconClicked();
        QTRY_VERIFY(!(m_native->windowStates() & Qt::WindowMinimized));
        QVERIFY(m_native->isVisible());

        m_window->hideWindow();
        tray.menu()->actions()[0]->trigger();
        QTRY_VERIFY(m_native->isVisible());
        QCOMPARE(exits, 0);
        tray.menu()->actions()[1]->trigger();
        QCOMPARE(exits, 1);
    }

    // The exit: the tray icon goes, pending writes are made, one announcement, then code 0; a
    // second request while it runs does nothing more.
    void exitSequence()
    {
        TrayIcon tray(m_world->locale);
        tray.initTray();
        ApplicationExit exit(&tray, m_world->operations->discovery());
        QStringList steps;
        exit.setBeforeExit([&] { steps << QStringLiteral("beforeExit"); });
        exit.setQuit([&](int code) { steps << QStringLiteral("quit(%1)").arg(code); });
        waitForTask(exit.exitApplication());
        waitForTask(exit.exitApplication());
        exit.exitWithoutAnnouncement();
        QVERIFY(!tray.icon());
        QCOMPARE(steps, (QStringList { "beforeExit", "quit(0)" }));
        QCOMPARE(m_world->discovery.calls, QStringList { "sendExitAnnouncement" });
    }
};

QTEST_MAIN(TestShellWindow)
#include "tst_shell_window.moc"
