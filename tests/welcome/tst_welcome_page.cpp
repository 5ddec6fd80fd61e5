#include <QAction>
#include <QJSValue>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "ui/desktop/TrayIcon.h"

// The welcome pages on the real application root over real holders in a temporary home: a first
// start shows them over the home page. Any QML warning fails the test.
class TestWelcomePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<QmlTestHarness> h;

    // The screens of the current run in a window of the given size.
    bool load(int width = 900, int height = 760)
    {
        h = std::make_unique<QmlTestHarness>();
        QmlBridgeContext context = screensContext(*m_world);
        context.initTray = [this] { m_tray->initTray(); };
        context.exitApplication = [] {};
        context.closeWindow = [] {};
        QmlBridge::attach(h->engine(), context);
        return h->load("import QtQuick\nimport Orvanta\nThemedWindow { width: " + QByteArray::number(width)
            + "; height: " + QByteArray::number(height) + "\n AppRoot {} }\n");
    }

    // Ends the screens, waiting for the start-up underneath first: it would outlive its holders.
    void unload()
    {
        if (h && QmlBridge::isAttached(&h->engine()))
            QTRY_VERIFY_WITH_TIMEOUT(m_world->startup->isStartupDone(), 20000);
        h.reset();
    }

    QObject *find(const char *name, QObject *within = nullptr) const
    {
        return h->find(QString::fromLatin1(name), within);
    }
    QObject *welcome() const { return find("welcomePage"); }
    int page() const { return welcome()->property("page").toInt(); }
    QString buttonLabel() const { return find("welcomeButton")->property("text").toString(); }
    QJsonValue stored(const char *key) const
    {
        return m_world->home.readPreferences().value(QStringLiteral("orvanta.") + key);
    }
    // Waits until a page change has come to rest.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !welcome()->property("animating").toBool(); }, 10000);
    }
    QStringList trayLabels() const
    {
        QStringList labels;
        if (m_tray->menu()) {
            for (QAction *action : m_tray->menu()->actions())
                labels << action->text();
        }
        return labels;
    }
    // One wheel notch over the middle of the card strip: down (towards the user) or up.
    void turnWheel(bool down)
    {
        auto *strip = qobject_cast<QQuickItem *>(find("welcomeCardStrip"));
        const QPointF at = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
        QWheelEvent event(at, h->window()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(h->window(), &event);
    }

private slots:
    void init()
    {
        // A first start: the preferences name "welcome_completed" (false, as a new install writes).
        m_world = std::make_unique<ShellWorld>(QJsonObject { { "welcome_completed", false } });
        m_tray = std::make_unique<TrayIcon>(m_world->locale);
    }

    void cleanup()
    {
        unload();
        m_tray.reset();
        m_world.reset();
    }

    // Finishing by "Get started" on the last card or by the close button on the first: the flag is
    // in the file before the fade starts, the welcome fades out over the home page, and the next
    // start goes straight home.
    void finishingStoresTheFlagBeforeTheFade_data()
    {
        QTest::addColumn<bool>("closeOnFirstCard");
        QTest::newRow("Next, Next, Get started") << false;
        QTest::newRow("close on the first card") << true;
    }

    void finishingStoresTheFlagBeforeTheFade()
    {
        QFETCH(bool, closeOnFirstCard);
        QVERIFY(load());
        QObject *layer = find("welcomeLayer");
        QVERIFY(layer->property("active").toBool());
        QVERIFY(find("homePage"));
        QCOMPARE(page(), 0);
        QCOMPARE(buttonLabel(), QStringLiteral("Next"));
        QCOMPARE(find("welcomeHeadline")->property("text").toString(),
            QStringLiteral("Remote screen capture for PC and Mac"));

        if (closeOnFirstCard) {
            QVERIFY(h->click(find("welcomeCloseButton")));
        } else {
            QVERIFY(h->click(find("welcomeButton")));
            QVERIFY(settled());
            QCOMPARE(page(), 1);
            QCOMPARE(buttonLabel(), QStringLiteral("Next"));
            QVERIFY(h->click(find("welcomeButton")));
            QVERIFY(settled());
            QCOMPARE(page(), 2);
            QCOMPARE(buttonLabel(), QStringLiteral("Get started"));
            QVERIFY(stored("welcome_completed") == QJsonValue(false));
            QVERIFY(h->click(find("welcomeButton")));
        }
        QCOMPARE(stored("welcome_completed"), QJsonValue(true));
        // Still there: it fades.
        QVERIFY(layer->property("active").toBool());
        QVERIFY(layer->property("opacity").toDouble() > 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(!layer->property("active").toBool(), 10000);
        QVERIFY(!find("welcomePage"));

        unload();
        m_world->restart();
        QVERIFY(load());
        QVERIFY(!find("welcomeLayer")->property("active").toBool());
        QVERIFY(!find("welcomePage"));
    }

    // When the flag cannot be stored the welcome stays, usable again.
    void failedStoreKeepsTheWelcome()
    {
        QVERIFY(load());
        const QString folder = m_world->home.appDir();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));

        QVERIFY(h->click(find("welcomeCloseButton")));
        QTest::qWait(700);
        QVERIFY(find("welcomeLayer")->property("active").toBool());
        QCOMPARE(welcome()->property("finishing").toBool(), false);
        QVERIFY(find("welcomeCloseButton")->property("enabled").toBool());
        QVERIFY(find("welcomeButton")->property("enabled").toBool());
        blocker.close();
        QVERIFY(blocker.remove());
    }

    // "Next" pages one card and scrolls a scrolled page back to its top; a new window width keeps
    // the card in view.
    void nextScrollsUpAndResizeKeepsTheCard()
    {
        QVERIFY(load(900, 520));
        auto *scroller = find("welcomeScroller");
        const double bottom
            = scroller->property("contentHeight").toDouble() - scroller->property("height").toDouble();
        QVERIFY2(bottom > 50, qPrintable(QString::number(bottom)));
        scroller->setProperty("contentY", bottom);

        QVERIFY(h->click(find("welcomeButton")));
        QVERIFY(settled());
        QCOMPARE(page(), 1);
        QTRY_COMPARE(scroller->property("contentY").toDouble(), 0.0);

        auto *pager = find("welcomePager");
        const double wideCard = pager->property("width").toDouble();
        QVERIFY(h->setWindowWidth(420));
        QTRY_VERIFY(pager->property("width").toDouble() < wideCard);
        QCOMPARE(page(), 1);
        QCOMPARE(pager->property("contentX").toDouble(), pager->property("width").toDouble());
        QTRY_COMPARE(qobject_cast<QQuickItem *>(find("welcomeDot1"))->width(), 24.0);
    }

    // A wheel notch pages once; one during the page change is dropped; past the last card the
    // signal scrolls the page instead.
    void wheelPagesOncePerSignal()
    {
        QVERIFY(load(900, 520));
        turnWheel(true);
        QVERIFY(welcome()->property("animating").toBool());
        turnWheel(true);
        QVERIFY(settled());
        QCOMPARE(page(), 1);
        QTest::qWait(100);
        QCOMPARE(page(), 1);

        turnWheel(false);
        QVERIFY(settled());
        QCOMPARE(page(), 0);

        turnWheel(true);
        QVERIFY(settled());
        turnWheel(true);
        QVERIFY(settled());
        QCOMPARE(page(), 2);
        auto *scroller = find("welcomeScroller");
        QCOMPARE(scroller->property("contentY").toDouble(), 0.0);
        turnWheel(true);
        QTRY_VERIFY(scroller->property("contentY").toDouble() > 0);
        QVERIFY(!welcome()->property("animating").toBool());
        QCOMPARE(page(), 2);
    }

    // The menu shows the language in effect while none is stored; a choice stores "locale",
    // relabels the page and the tray, and leaves the welcome where it was.
    void languageMenuStoresTheLocaleAndRelabelsTheTray()
    {
        QVERIFY(load());
        m_tray->initTray();
        QCOMPARE(trayLabels(), (QStringList { "Show Orvanta", "Quit" }));
        QObject *menu = find("languageMenu");
        QCOMPARE(find("languageMenuName", menu)->property("text").toString(), QStringLiteral("English"));
        QCOMPARE(find("languageMenuBadge", menu)->property("code").toString(), QStringLiteral("EN"));

        QObject *popup = h->openPopup(menu, QStringLiteral("languageMenuPopup"));
        QVERIFY(popup);
        QObject *german = nullptr;
        QTRY_VERIFY(german = find("languageItem_de", popup));
        // Every language is loaded by now and named in its own words.
        QCOMPARE(find("languageItemName", german)->property("text").toString(), QStringLiteral("Deutsch"));
        QVERIFY(h->click(german));
        QVERIFY(h->waitClosed(popup));

        QCOMPARE(stored("locale"), QJsonValue("de"));
        QCOMPARE(trayLabels(), (QStringList { "Orvanta anzeigen", "Beenden" }));
        QCOMPARE(find("languageMenuName", menu)->property("text").toString(), QStringLiteral("Deutsch"));
        QCOMPARE(buttonLabel(), QStringLiteral("Weiter"));
        QCOMPARE(find("welcomeHeadline")->property("text").toString(),
            QStringLiteral("Bildschirmaufnahme aus der Ferne für PC und Mac"));
        QVERIFY(find("welcomeLayer")->property("active").toBool());
        QVERIFY(stored("welcome_completed") == QJsonValue(false));
    }

    // From the settings the welcome opens as a page of its own; finishing closes it and stores
    // nothing.
    void settingsReplayTheWelcome()
    {
        m_tray.reset();
        m_world.reset();
        m_world = std::make_unique<ShellWorld>();
        m_tray = std::make_unique<TrayIcon>(m_world->locale);
        // Tall enough for the settings row near the page's end.
        QVERIFY(load(900, 1200));
        QVERIFY(!find("welcomeLayer")->property("active").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(m_world->startup->isStartupDone(), 20000);
        const QJsonObject before = m_world->home.readPreferences();
        QMetaObject::invokeMethod(find("homePage"), "switchHomeTab", Q_ARG(QVariant, 3));
        QObject *row = find("showWelcomeRow", find("settingsTab"));
        QVERIFY(row && row->property("visible").toBool());
        QVERIFY(h->click(row));
        QObject *navigator = find("appNavigator");
        QTRY_COMPARE(navigator->property("depth").toInt(), 2);
        QObject *replay = nullptr;
        QTRY_VERIFY(replay = find("welcomeRoute"));
        QTRY_VERIFY(!navigator->property("busy").toBool());

        QVERIFY(h->click(find("welcomeCloseButton", replay)));
        QTRY_COMPARE(navigator->property("depth").toInt(), 1);
        QTRY_VERIFY(!find("welcomeRoute"));
        QCOMPARE(m_world->home.readPreferences(), before);
    }
};

QTEST_MAIN(TestWelcomePage)
#include "tst_welcome_page.moc"
