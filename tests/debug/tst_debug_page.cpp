#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"
#include "app/ProgramRestart.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLogNotifier.h"
#include "protocol/server/ServerNotifier.h"

namespace {

// The settings page on the application navigator with the notice host above it, as the root lays
// them out; the debug page is pushed from its row.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 900
    height: 900

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: SettingsPage {
            objectName: "settingsPage"
            pushed: true
        }
        Component.onCompleted: Shell.navigator = navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
    }
}
)";

LogEntry entryAt(int hour, int minute, int second, const char *text)
{
    return LogEntry { .timestamp = QDateTime(QDate(2025, 3, 7), QTime(hour, minute, second)),
        .log = QString::fromUtf8(text) };
}

} // namespace

// The debug page over real holders in a temporary home, opened as the user opens it; any QML
// warning fails the test.
class TestDebugPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;
    int m_exits = 0;

    QObject *find(const char *name, QObject *within = nullptr) const
    {
        return h->find(QString::fromLatin1(name), within);
    }
    bool shown(const char *name, QObject *within = nullptr) const
    {
        auto *item = qobject_cast<QQuickItem *>(find(name, within));
        return item && item->isVisible();
    }
    bool enabled(const char *name) const { return find(name)->property("enabled").toBool(); }
    NetworkLogNotifier &log() { return m_world->container->networkLog(); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    QString notice() const
    {
        QObject *current = find("noticeHost")->property("current").value<QObject *>();
        return current ? current->property("message").toString() : QString();
    }

    // Opens the debug page from the settings row and waits until it stands.
    QObject *openDebugPage()
    {
        if (!h->click(find("networkLogRow")))
            return nullptr;
        QObject *navigator = find("appNavigator");
        if (!QTest::qWaitFor([&] {
                return navigator->property("depth").toInt() == 2 && !navigator->property("busy").toBool();
            }))
            return nullptr;
        return find("debugPage");
    }

    // Switches to the information tab and waits until it has slid fully into view.
    bool openInfoTab()
    {
        if (!h->click(find("infoTab")))
            return false;
        auto *pages = qobject_cast<QQuickItem *>(find("debugTabPages"));
        auto *body = qobject_cast<QQuickItem *>(find("infoBody"));
        return pages && body
            && QTest::qWaitFor([&] { return qAbs(body->mapToItem(pages, QPointF()).x()) < 0.5; });
    }

    QStringList infoLabels() const
    {
        QStringList labels;
        for (int i = 0; QObject *row = find(qPrintable(QStringLiteral("infoRow%1").arg(i))); ++i)
            labels << row->property("title").toString();
        return labels;
    }
    QString infoValue(int index) const
    {
        QObject *row = find(qPrintable(QStringLiteral("infoRow%1").arg(index)));
        return row ? row->property("value").toString() : QString();
    }

private slots:
    void init()
    {
        m_world = std::make_unique<ShellWorld>(QJsonObject { { "alias", "Studio" }, { "port", 49301 } });
        h = std::make_unique<QmlTestHarness>();
        m_exits = 0;
        QmlBridgeContext context = screensContext(*m_world);
        context.exitApplication = [this] { ++m_exits; };
        QmlBridge::attach(h->engine(), context);
        QVERIFY(h->load(kWindow));
    }

    void cleanup()
    {
        h.reset();
        m_world.reset();
    }

    // Empty: "Empty" and both buttons off; the first line turns them on. Copy puts the lines on
    // the clipboard, one a line, each with its time; Clear empties the log until the next line.
    void logTab()
    {
        log().clear();
        QVERIFY(openDebugPage());
        QVERIFY(shown("logEmpty"));
        QVERIFY(!enabled("copyLogButton"));
        QVERIFY(!enabled("clearLogButton"));

        log().setState({ entryAt(14, 5, 9, "[TCP] Pairing request from Laptop"),
            entryAt(9, 0, 1, "[UDP] Announcement from 192.168.1.7") });
        QTRY_VERIFY(!shown("logEmpty"));
        QVERIFY(enabled("copyLogButton"));
        QList<QObject *> lines = h->findAll(QStringLiteral("logLine"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first()->property("prefix").toString(), QStringLiteral("[14:05:09] "));

        QVERIFY(h->click(find("copyLogButton")));
        QCOMPARE(clipboard(),
            QStringLiteral("[14:05:09] [TCP] Pairing request from Laptop\n[09:00:01] [UDP] Announcement from "
                           "192.168.1.7"));
        QTRY_COMPARE(notice(), QStringLiteral("Copied to clipboard"));

        QVERIFY(h->click(find("clearLogButton")));
        QTRY_VERIFY(shown("logEmpty"));
        QVERIFY(h->findAll(QStringLiteral("logLine")).isEmpty());
        QVERIFY(!enabled("copyLogButton"));
        log().add(QStringLiteral("[Scan] 10.0.0.0/24 failed"));
        QTRY_COMPARE(h->findAll(QStringLiteral("logLine")).size(), 1);
        QCOMPARE(log().state().size(), 1);
        QVERIFY(enabled("clearLogButton"));
    }

    // The eight blocks in their order, with the values of this run, and the same as copied text.
    void infoTab()
    {
        QVERIFY(openDebugPage());
        QVERIFY(openInfoTab());
        QCOMPARE(infoLabels(),
            (QStringList {
                "Device name", "IP", "Port", "OS", "Command line", "System info", "Displays", "Settings" }));
        QCOMPARE(infoValue(0), QStringLiteral("Studio"));
        QCOMPARE(infoValue(1), QStringLiteral("-"));
        QCOMPARE(infoValue(2), QStringLiteral("49301"));
        QCOMPARE(infoValue(3).split(QLatin1Char('\n')).size(), 3);
        // No arguments: the bare path.
        QCOMPARE(infoValue(4), QCoreApplication::applicationFilePath());
        QVERIFY(infoValue(5).startsWith(QStringLiteral("{computerName: ")));
        QVERIFY(infoValue(5).contains(QStringLiteral("memTotal: ")));
        QVERIFY(!infoValue(5).contains(QStringLiteral("machine"), Qt::CaseInsensitive));
        QVERIFY(infoValue(6).startsWith(QStringLiteral("{\"id\":0,\"name\":")));
        QVERIFY(infoValue(7).startsWith(QStringLiteral("{deviceName: Studio, port: 49301, ")));
        QVERIFY(infoValue(7).endsWith(QLatin1Char('}')));
        QVERIFY(!infoValue(7).contains(QStringLiteral("SettingsState")));

        // Later changes show at once.
        m_world->container->settings().setAlias(QStringLiteral("Desk"));
        QTRY_COMPARE(infoValue(0), QStringLiteral("Desk"));

        QVERIFY(h->click(find("copyInfoButton")));
        const QStringList blocks = clipboard().split(QStringLiteral("\n\n"));
        QCOMPARE(blocks.size(), 8);
        QCOMPARE(blocks.first(), QStringLiteral("Device name\nDesk"));
        QCOMPARE(blocks.at(1), QStringLiteral("IP\n-"));
        QCOMPARE(blocks.at(4), QStringLiteral("Command line\n") + QCoreApplication::applicationFilePath());
        QCOMPARE(blocks.last(), QStringLiteral("Settings\n") + infoValue(7));
        QTRY_COMPARE(notice(), QStringLiteral("Copied to clipboard"));
    }

    // Cancelling changes nothing; confirming stops the server, empties the preferences, deletes the
    // gallery and ends the program to start it again.
    void resetAsksFirst()
    {
        QVERIFY(waitForTask(m_world->container->server().startServer(QStringLiteral("Studio"), 0)));
        const QString gallery = m_world->store->galleryDir();
        QVERIFY(QDir().mkpath(gallery));
        const QJsonObject before = m_world->home.readPreferences();
        QVERIFY(openDebugPage());
        QVERIFY(openInfoTab());

        QObject *dialog = h->openPopup(find("resetButton"), QStringLiteral("resetDialog"));
        QVERIFY(dialog);
        QCOMPARE(find("dialogTitle", dialog)->property("text").toString(), QStringLiteral("Reset settings?"));
        QVERIFY(h->click(find("cancelButton", dialog)));
        QVERIFY(h->waitClosed(dialog));
        QTest::qWait(200);
        QVERIFY(m_world->container->server().state());
        QCOMPARE(m_world->home.readPreferences(), before);
        QCOMPARE(m_exits, 0);

        dialog = h->openPopup(find("resetButton"), QStringLiteral("resetDialog"));
        QVERIFY(dialog);
        QVERIFY(h->click(find("okButton", dialog)));
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, 1, 10000);
        QVERIFY(isRestartAfterExitRequested());
        QVERIFY(!m_world->container->server().state());
        QCOMPARE(m_world->home.readPreferences(), QJsonObject());
        QVERIFY(!QFileInfo::exists(gallery));
        QVERIFY(!enabled("resetButton"));
    }
};

QTEST_MAIN(TestDebugPage)
#include "tst_debug_page.moc"
