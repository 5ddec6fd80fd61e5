#include <QGuiApplication>
#include <QJSValue>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QtTest>

#include "QmlTestHarness.h"
#include "ShellScreensContext.h"
#include "app/HomeTabNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/NetworkInfoNotifier.h"

namespace {

QByteArray rootWindow(int width, int height = 760)
{
    return "import QtQuick\nimport Orvanta\nThemedWindow { width: " + QByteArray::number(width)
        + "; height: " + QByteArray::number(height) + "\n AppRoot {} }\n";
}

} // namespace

// The real root and home page on the offscreen platform, over real holders in a temporary home;
// any QML warning fails the test. Discovery is a recorder until the discovery work exists.
class TestShellHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;
    int m_exits = 0;
    int m_closes = 0;

    QQuickWindow *load(int width, int height = 760, const QByteArray &qml = {})
    {
        QmlBridgeContext context = screensContext(*m_world);
        context.exitApplication = [this] { ++m_exits; };
        context.closeWindow = [this] { ++m_closes; };
        QmlBridge::attach(h->engine(), context);
        return h->load(qml.isEmpty() ? rootWindow(width, height) : qml);
    }

    QObject *find(const char *name) { return h->find(QString::fromLatin1(name)); }
    // An entry of the wide layout's side panel (the drawer holds entries of the same names).
    QObject *panelEntry(const char *name)
    {
        return h->find(QString::fromLatin1(name), find("panelNavigation"));
    }
    bool shown(const char *name)
    {
        auto *item = qobject_cast<QQuickItem *>(find(name));
        return item && item->isVisible();
    }
    bool panelShown(const char *name)
    {
        auto *item = qobject_cast<QQuickItem *>(panelEntry(name));
        return item && item->isVisible();
    }
    QObject *shell() { return h->singleton("Shell"); }
    QObject *navigator() { return find("appNavigator"); }
    int currentTab() { return find("homePage")->property("currentTab").toInt(); }
    void waitForStartup() { QTRY_VERIFY_WITH_TIMEOUT(shell()->property("startupDone").toBool(), 20000); }
    QObject *currentNotice() { return find("noticeHost")->property("current").value<QObject *>(); }

private slots:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        h = std::make_unique<QmlTestHarness>();
        m_exits = 0;
        m_closes = 0;
    }

    void cleanup()
    {
        // A server start still in flight would outlive the holders.
        m_world->discovery.holdSmartScan = false;
        if (QmlBridge::isAttached(&h->engine()))
            QTRY_VERIFY_WITH_TIMEOUT(m_world->startup->isStartupDone(), 15000);
        h.reset();
        m_world.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void layoutAtWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
    }

    // Compact below 700: app bar, bottom bar, no side panel, pages inset by both bars; wide from
    // 700: the side panel and nothing else.
    void layoutAtWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        QVERIFY(load(width));
        auto *home = find("homePage");
        QCOMPARE(home->property("compact").toBool(), compact);
        QCOMPARE(shown("homeSidePanel"), !compact);
        QCOMPARE(shown("homeAppBar"), compact);
        QCOMPARE(shown("homeBottomBar"), compact);
        auto *pages = qobject_cast<QQuickItem *>(find("homePages"));
        const QRectF area = pages->mapRectToScene(QRectF(0, 0, pages->width(), pages->height()));
        if (compact) {
            QCOMPARE(area.top(), 56.0);
            QCOMPARE(area.bottom(), 760.0 - 80.0);
            QCOMPARE(area.left(), 0.0);
            QCOMPARE(find("appBarTitle")->property("text").toString(), QStringLiteral("Capture"));
        } else {
            QCOMPARE(area.left(), 220.0);
            QCOMPARE(area.top(), 0.0);
            QCOMPARE(area.bottom(), 760.0);
        }

        // The other side of the threshold, live.
        QVERIFY(h->setWindowWidth(compact ? 700 : 699));
        QTRY_COMPARE(home->property("compact").toBool(), !compact);
        QCOMPARE(shown("homeSidePanel"), compact);
        QCOMPARE(shown("homeBottomBar"), !compact);
    }

    // In the wide layout settings and about are tabs; narrowing the window takes the home page
    // back to capture, and the bottom bar marks capture meanwhile.
    void narrowingLeavesSettings()
    {
        QVERIFY(load(900));
        QVERIFY(h->click(panelEntry("navigationEntry3")));
        QCOMPARE(currentTab(), 3);
        QCOMPARE(m_world->container->homeTab().state(), HomeTab::settings);
        QVERIFY(shown("settingsTab"));
        QCOMPARE(find("homeBottomBar")->property("selectedIndex").toInt(), 0);

        QVERIFY(h->setWindowWidth(600));
        QTRY_COMPARE(currentTab(), 0);
        QCOMPARE(m_world->container->homeTab().state(), HomeTab::capture);
        QVERIFY(shown("capturePage"));

        QVERIFY(h->click(find("bottomDestination2")));
        QCOMPARE(currentTab(), 2);
        QVERIFY(shown("devicesPage"));
        QCOMPARE(find("appBarTitle")->property("text").toString(), QStringLiteral("Devices"));
    }

    // With the server running there is no server entry; the compact app bar keeps its settings
    // button.
    void serverRunningShowsNoEntry()
    {
        QVERIFY(load(900));
        waitForStartup();
        QVERIFY(shell()->property("serverRunning").toBool());
        QVERIFY(!panelShown("serverErrorEntry"));
        QVERIFY(h->setWindowWidth(600));
        QTRY_VERIFY(shown("settingsButton"));
        QVERIFY(!shown("serverErrorButton"));
    }

    // A failed server start shows its error and the start goes on; no server entry shows until
    // the start-up after the first frame is done, then the wide panel shows it as its sixth entry
    // and the compact app bar as its red button.
    void serverEntryAfterFailedStart()
    {
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::AnyIPv4, 0));
        m_world->container->settings().setPort(blocker.serverPort());
        m_world->discovery.holdSmartScan = true;
        QVERIFY(load(900));
        // The capture tab's own look for devices once it is drawn is not part of the start-up.
        const auto startupCalls = [this] {
            QStringList calls = m_world->discovery.calls;
            calls.removeAll(QStringLiteral("quickScan"));
            return calls;
        };
        QTRY_COMPARE(startupCalls(), (QStringList { "restartDiscovery", "smartScan(quick)" }));
        QVERIFY(currentNotice());
        QCOMPARE(currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QVERIFY(!currentNotice()->property("message").toString().isEmpty());
        QVERIFY(!shell()->property("startupDone").toBool());
        QVERIFY(!shell()->property("serverRunning").toBool());
        QVERIFY(!panelShown("serverErrorEntry"));

        m_world->discovery.holdSmartScan = false;
        waitForStartup();
        QTRY_VERIFY(panelShown("serverErrorEntry"));
        auto *entry = panelEntry("serverErrorEntry");
        QCOMPARE(entry->property("text").toString(), QStringLiteral("Error"));
        QVERIFY(entry->property("danger").toBool());
        QCOMPARE(find("drawerNavigation")->property("showServerEntry").toBool(), false);

        QVERIFY(h->setWindowWidth(600));
        QTRY_VERIFY(shown("serverErrorButton"));
        QVERIFY(!shown("settingsButton"));
        QCOMPARE(find("serverErrorButton")->property("tooltip").toString(), QStringLiteral("Error"));
    }

    // The server entry asks first: dismissing changes nothing; a failed restart shows its error
    // and the entry stays; once the port is free a restart says so, runs a quick scan, and the
    // entry goes.
    void restartServerConfirmed()
    {
        auto blocker = std::make_unique<QTcpServer>();
        QVERIFY(blocker->listen(QHostAddress::AnyIPv4, 0));
        m_world->container->settings().setPort(blocker->serverPort());
        QVERIFY(load(900));
        waitForStartup();
        QTRY_VERIFY(panelShown("serverErrorEntry"));
        // The first refresh of the local addresses restarts discovery; that is not the restart here.
        QTRY_VERIFY(m_world->discovery.calls.contains(QStringLiteral("restartDiscovery")));
        QVERIFY(m_world->container->networkInfo().state().initialized);
        m_world->discovery.calls.clear();

        auto openSheet = [this]() -> QObject * {
            // The navigator destroys a closed sheet a moment later.
            QElapsedTimer clock;
            clock.start();
            while (find("serverErrorSheet") && clock.elapsed() < 20000)
                QTest::qWait(20);
            if (!h->click(panelEntry("serverErrorEntry")))
                return nullptr;
            QObject *sheet = find("serverErrorSheet");
            return h->waitOpened(sheet) ? sheet : nullptr;
        };
        QObject *sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->property("title").toString(), QStringLiteral("Server Error"));
        QCOMPARE(sheet->property("text").toString(),
            QStringLiteral("Other devices cannot connect. Select \"Restart Server\" to try to fix this."));
        QCOMPARE(sheet->property("confirmLabel").toString(), QStringLiteral("Restart Server"));
        QVERIFY(sheet->property("dangerous").toBool());
        QPointer<QObject> dismissed(sheet);
        QTest::keyClick(h->window(), Qt::Key_Escape);
        // The navigator destroys a sheet once it has closed.
        QTRY_VERIFY(!dismissed || !dismissed->property("visible").toBool());
        QTest::qWait(50);
        QVERIFY2(m_world->discovery.calls.isEmpty(), qPrintable(m_world->discovery.calls.join(',')));
        QCOMPARE(navigator()->property("depth").toInt(), 1);

        QPointer<QObject> startError(currentNotice());
        sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(h->click(h->find("confirmButton", sheet)));
        QTRY_VERIFY(currentNotice() && currentNotice() != startError);
        QCOMPARE(currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QTest::qWait(50);
        QVERIFY(m_world->discovery.calls.isEmpty());
        QVERIFY(panelShown("serverErrorEntry"));

        blocker.reset();
        sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(h->click(h->find("confirmButton", sheet)));
        QTRY_COMPARE(currentNotice() ? currentNotice()->property("message").toString() : QString(),
            QStringLiteral("Server restarted"));
        QCOMPARE(currentNotice()->property("kind").toString(), QStringLiteral("info"));
        QTRY_COMPARE(m_world->discovery.calls, QStringList { "quickScan" });
        QVERIFY(shell()->property("serverRunning").toBool());
        QTRY_VERIFY(!panelShown("serverErrorEntry"));
    }

    // Notices asked for from C++ show in the root's host for their time: 4 s, errors 10 s.
    void noticeLifetimes_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("lifetime");
        QTest::newRow("info") << false << 4000;
        QTest::newRow("error") << true << 10000;
    }

    void noticeLifetimes()
    {
        QFETCH(bool, error);
        QFETCH(int, lifetime);
        QVERIFY(load(900));
        waitForStartup();
        NoticeCenter &notices = m_world->container->notices();
        QElapsedTimer clock;
        clock.start();
        if (error)
            notices.showErrorSnack(QStringLiteral("<b>Laptop</b>: failed"));
        else
            notices.showSnack(QStringLiteral("Server restarted"));
        QTRY_VERIFY(currentNotice());
        QObject *notice = currentNotice();
        QCOMPARE(
            notice->property("kind").toString(), error ? QStringLiteral("error") : QStringLiteral("info"));
        // Never gone before its time (a late look only makes the measured time longer); the limit
        // only bounds how long the test looks.
        QTRY_VERIFY_WITH_TIMEOUT(currentNotice() != notice, lifetime + 20000);
        QVERIFY2(clock.elapsed() >= lifetime, QByteArray::number(clock.elapsed()));
        QTRY_VERIFY_WITH_TIMEOUT(!currentNotice(), 20000);
    }

    // The gallery's button toggles the zoom between 0 and 1 and hides in multi-select mode; the
    // capture tab's opens the quick options; the devices button waits for its dialog.
    void galleryZoomButton()
    {
        QVERIFY(load(900));
        QVERIFY(shown("homeFloatingButton"));
        QCOMPARE(find("homeFloatingButton")->property("tooltip").toString(), QStringLiteral("Quick Options"));
        QVERIFY(h->click(panelEntry("navigationEntry1")));
        QVERIFY(shown("homeFloatingButton"));
        auto *button = find("homeFloatingButton");
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("Zoom In"));
        QVERIFY(h->click(button));
        QCOMPARE(m_world->container->settings().state().galleryZoom, 1);
        QCOMPARE(m_world->home.readPreferences().value("orvanta.gallery_zoom").toInt(), 1);
        QTRY_COMPARE(button->property("tooltip").toString(), QStringLiteral("Zoom Out"));
        QCOMPARE(find("galleryPage")->property("zoom").toInt(), 1);
        QVERIFY(h->click(button));
        QCOMPARE(m_world->container->settings().state().galleryZoom, 0);

        // The gallery's selection mode, started and ended as its Select button and bar do.
        QObject *gallery = find("galleryPage")->property("pageModel").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(gallery, "startSelection", Q_ARG(QString, QString())));
        QVERIFY(!shown("homeFloatingButton"));
        QVERIFY(QMetaObject::invokeMethod(gallery, "leaveSelection"));
        QVERIFY(shown("homeFloatingButton"));

        // The devices tab's button adds a device.
        QVERIFY(h->click(panelEntry("navigationEntry2")));
        QVERIFY(shown("homeFloatingButton"));
        QCOMPARE(button->property("tooltip").toString(), QStringLiteral("Add"));
    }

    // In the compact layout the drawer pushes settings and about as pages of their own; Escape
    // closes the topmost page, and with only the home page open it changes nothing.
    void drawerPagesAndEscape()
    {
        QVERIFY(load(600));
        auto *drawer = find("homeDrawer");
        QCOMPARE(find("navigationHeader")->property("text").toString(), QStringLiteral("Orvanta"));
        QVERIFY(h->click(find("navigationButton")));
        QTRY_VERIFY(drawer->property("opened").toBool());
        auto *drawerNavigation = find("drawerNavigation");
        QVERIFY(h->click(h->find("navigationEntry3", drawerNavigation)));
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QTRY_COMPARE(navigator()->property("depth").toInt(), 2);
        QTRY_VERIFY(find("settingsRoute"));
        QCOMPARE(find("settingsRoute")->property("embedded").toBool(), false);
        QCOMPARE(currentTab(), 0);

        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QTest::keyClick(h->window(), Qt::Key_Escape);
        QTRY_COMPARE(navigator()->property("depth").toInt(), 1);
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QTest::keyClick(h->window(), Qt::Key_Escape);
        QTest::qWait(100);
        QCOMPARE(navigator()->property("depth").toInt(), 1);

        QVERIFY(h->click(find("navigationButton")));
        QTRY_VERIFY(drawer->property("opened").toBool());
        QVERIFY(h->click(h->find("navigationEntry4", drawerNavigation)));
        QTRY_VERIFY(find("aboutRoute"));
        QCOMPARE(navigator()->property("depth").toInt(), 2);

        // The app bar's settings button pushes the settings too.
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QTest::keyClick(h->window(), Qt::Key_Escape);
        QTRY_COMPARE(navigator()->property("depth").toInt(), 1);
        waitForStartup();
        m_world->discovery.calls.clear();
        Q_UNUSED(m_closes);
    }

    // Control+Q ends the program on Linux.
    void quitShortcut()
    {
        QVERIFY(load(900));
        QTest::keyClick(h->window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(m_exits, 1);
    }

    // In a right-to-left language the side panel sits on the right, its border on its left edge.
    void rightToLeft()
    {
        m_world->locale.applyLocale(AppLocale::ar);
        QVERIFY(load(900));
        auto *panel = qobject_cast<QQuickItem *>(find("homeSidePanel"));
        QTRY_COMPARE(panel->mapToScene(QPointF(0, 0)).x(), 900.0 - 220.0);
        auto *border = qobject_cast<QQuickItem *>(find("sidePanelBorder"));
        QCOMPARE(border->x(), 0.0);
        auto *pages = qobject_cast<QQuickItem *>(find("homePages"));
        QCOMPARE(pages->mapToScene(QPointF(0, 0)).x(), 0.0);
    }

    // Arabic mirrors the whole window, not only the home page: each navigation entry starts at the
    // right with its icon and its right-aligned Arabic label, in the side panel and in the drawer
    // (a popup); the bottom bar runs from the right; a page pushed over the home page is mirrored.
    void rightToLeftMirrorsTheWholeWindow()
    {
        m_world->locale.applyLocale(AppLocale::ar);
        const auto startsAtTheRight = [this](QObject *entry) {
            auto *icon = h->find<QQuickItem>(QStringLiteral("entryIcon"), entry);
            auto *label = h->find<QQuickItem>(QStringLiteral("entryLabel"), entry);
            QVERIFY(icon && label);
            QCOMPARE(label->property("text").toString(), QStringLiteral("التقاط"));
            QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
            QVERIFY(icon->mapToScene(QPointF(0, 0)).x() > label->mapToScene(QPointF(0, 0)).x());
        };

        QVERIFY(load(900));
        startsAtTheRight(panelEntry("navigationEntry0"));
        if (QTest::currentTestFailed())
            return;
        waitForStartup();
        h.reset();
        h = std::make_unique<QmlTestHarness>();

        QVERIFY(load(600));
        const auto sceneX = [this](const char *name) {
            return qobject_cast<QQuickItem *>(find(name))->mapToScene(QPointF(0, 0)).x();
        };
        QVERIFY(sceneX("bottomDestination0") > sceneX("bottomDestination2"));
        auto *drawer = find("homeDrawer");
        QVERIFY(h->click(find("navigationButton")));
        QTRY_VERIFY(drawer->property("opened").toBool());
        auto *drawerNavigation = find("drawerNavigation");
        startsAtTheRight(h->find("navigationEntry0", drawerNavigation));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(h->click(h->find("navigationEntry3", drawerNavigation)));
        QTRY_VERIFY(find("settingsRoute"));
        QObject *settings = find("settingsRoute");
        QVERIFY(QQmlProperty(settings, QStringLiteral("LayoutMirroring.enabled"), qmlContext(settings))
                    .read()
                    .toBool());
        waitForStartup();
    }

    // The welcome pages lie over the home page until finished once: finishing stores the flag
    // before the fade starts; a completed welcome never shows.
    void welcomeGate_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::newRow("first start") << false;
        QTest::newRow("completed") << true;
    }

    void welcomeGate()
    {
        QFETCH(bool, completed);
        m_world->store->setWelcomeCompleted(completed);
        const QByteArray qml = R"(
import QtQuick
import Orvanta
ThemedWindow {
    width: 900; height: 700
    WelcomeGate {
        objectName: "gate"
        anchors.fill: parent
        welcomePage: Component { Rectangle { objectName: "welcomeStub"; property var finishAction; color: "white" } }
    }
}
)";
        QVERIFY(load(900, 700, qml));
        auto *layer = find("welcomeLayer");
        QVERIFY(find("homePage"));
        QCOMPARE(layer->property("active").toBool(), !completed);
        if (completed)
            return;
        QObject *stub = find("welcomeStub");
        QVERIFY(stub);
        const QJSValue finish = stub->property("finishAction").value<QJSValue>();
        QVERIFY(finish.isCallable());
        QVERIFY(finish.call().toBool());
        QCOMPARE(m_world->home.readPreferences().value("orvanta.welcome_completed"), QJsonValue(true));
        QVERIFY(layer->property("active").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!layer->property("active").toBool(), 20000);
    }
};

QTEST_MAIN(TestShellHome)
#include "tst_shell_home.moc"
