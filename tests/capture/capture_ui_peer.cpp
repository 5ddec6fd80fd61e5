// One run of the whole program for the two-host test of the capture road through the window: the
// real start-up and screens of the application (AppSession, as main() runs it) in a fresh home
// folder, with the real server and discovery, under the display it is given:
//
//   capture_ui_peer --home DIR --alias NAME
//
// (not --name: QGuiApplication takes that one for the X11 window class)
//
// The screens are driven as a user would, by mouse clicks on the real window; the driver names
// what to click by the objects' names. Commands, one a line on standard input:
//
//   card TITLE      waits until the capture page shows a device card with that title, then clicks it
//   click NAME      waits until an item of that object name is shown, then clicks its middle
//   pattern         covers the screen with a known picture (PatternWindow's desktop) with a
//                   smaller window in front that it names the active one, as when the user turns
//                   to another program
//
// Events, one a line on standard output:
//
//   READY <fingerprint> <port>           the server runs
//   CLICKED <card title|object name>     the click was sent
//   MISSING <card title|object name>     nothing of that name was shown in time
//   SHOWN <pairingRequestPage|approveButton>  the pairing request page (its button) came into view
//   PAIRED <fingerprint>                 a complete pairing with that peer is stored
//   PICTURE <fingerprint|-> <file name>  a new gallery item (from that device, or own)
//   VIEWER <pictures> <file name>        the image viewer is open on that picture
//   COVERED                              the known picture is on the screen
//   WARNING <message>                    a QML warning
//
// The program's own log lines come in between on standard output, as the program prints them.

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QCoro/QCoroTask>
#include <unistd.h>

#include "../support/PeerProcessHome.h"
#include "PatternWindow.h"
#include "X11TestSupport.h"
#include "app/AppContainer.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"
#include "ui/shell/AppSession.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

// The preferences an earlier run would have left: of this version with the default accent colour
// (without a version the start takes them for a new install and shows the welcome again), past the
// welcome, found by the UDP announcements alone (the hosts have no Avahi, and a scan of the link
// would only find the same peer later), a window that fits the screen, and captures without the
// pointer, so that they can be compared pixel by pixel.
bool writePreferences(const QString &home, const QString &alias)
{
    const QJsonObject values {
        { QStringLiteral("orvanta.version"), 2 },
        { QStringLiteral("orvanta.primary_color"), 4290292270LL },
        { QStringLiteral("orvanta.alias"), alias },
        { QStringLiteral("orvanta.welcome_completed"), true },
        { QStringLiteral("orvanta.mdns_scan"), false },
        { QStringLiteral("orvanta.full_net_scan"), false },
        { QStringLiteral("orvanta.include_cursor"), false },
        { QStringLiteral("orvanta.window_pos_x"), 0 },
        { QStringLiteral("orvanta.window_pos_y"), 0 },
        { QStringLiteral("orvanta.window_width"), 900 },
        { QStringLiteral("orvanta.window_height"), 760 },
    };
    const QString folder = home + QStringLiteral("/data/Orvanta");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/preferences.json"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(values).toJson()) > 0;
}

bool isQmlWarning(QtMsgType type, const QMessageLogContext &context)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return false;
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml")
        || category.startsWith("qt.quick");
}

QtMessageHandler s_previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQmlWarning(type, context))
        emitEvent(QStringLiteral("WARNING ") + QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

bool shown(const QQuickItem *item)
{
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0)
            return false;
    }
    return item && item->width() > 0 && item->height() > 0;
}

// A StackView takes no clicks while a page slides in or out.
bool inTransition(const QQuickItem *item)
{
    for (const QQuickItem *it = item; it; it = it->parentItem()) {
        if (it->inherits("QQuickStackView") && it->property("busy").toBool())
            return true;
    }
    return false;
}

class Peer : public QObject
{
public:
    explicit Peer(AppSession &session)
        : m_session(session)
    { }

    void watch()
    {
        AppContainer &container = *m_session.container();
        connect(&container.server(), &ServerNotifier::stateChanged, this, [this] { reportServer(); });
        connect(&container.gallery(), &GalleryNotifier::stateChanged, this, [this] { reportPictures(); });
        connect(&container.pairedDevices(), &PairedDevicesNotifier::stateChanged, this,
            [this] { reportPaired(); });
        connect(m_session.engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                emitEvent(QStringLiteral("WARNING ") + error.toString());
        });
        // The viewer and other screens come and go; what they show is read a few times a second.
        connect(&m_poll, &QTimer::timeout, this, [this] { reportScreens(); });
        m_poll.start(100);
        reportServer();
    }

    void command(const QString &line)
    {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString verb = line.left(space);
        const QString argument = space < 0 ? QString() : line.mid(space + 1);
        if (verb == QStringLiteral("card") && !argument.isEmpty())
            clickWhenShown(argument, [this, argument] { return card(argument); });
        else if (verb == QStringLiteral("click") && !argument.isEmpty())
            clickWhenShown(argument, [this, argument] { return item(argument); });
        else if (verb == QStringLiteral("pattern"))
            cover();
        else if (!line.isEmpty())
            std::fprintf(stderr, "capture_ui_peer: unknown command %s\n", qPrintable(line));
    }

private:
    QQuickWindow *window() const
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window))
                return quick;
        }
        return nullptr;
    }

    // Every object of that name in the window, found through both the object and the item tree,
    // so that popups (the viewer) and their contents are found too.
    QList<QObject *> objects(const QString &objectName) const
    {
        QList<QObject *> found;
        QQuickWindow *quick = window();
        if (!quick)
            return found;
        QSet<QObject *> seen;
        QList<QObject *> pending { quick, quick->contentItem() };
        while (!pending.isEmpty()) {
            QObject *object = pending.takeFirst();
            if (seen.contains(object))
                continue;
            seen.insert(object);
            if (object->objectName() == objectName)
                found << object;
            pending << object->children();
            if (auto *item = qobject_cast<QQuickItem *>(object)) {
                for (QQuickItem *child : item->childItems())
                    pending << child;
            }
        }
        return found;
    }

    QList<QQuickItem *> items(const QString &objectName) const
    {
        QList<QQuickItem *> found;
        for (QObject *object : objects(objectName)) {
            if (auto *item = qobject_cast<QQuickItem *>(object))
                found << item;
        }
        return found;
    }

    QQuickItem *item(const QString &objectName) const
    {
        for (QQuickItem *candidate : items(objectName)) {
            if (shown(candidate))
                return candidate;
        }
        return nullptr;
    }

    QQuickItem *card(const QString &title) const
    {
        for (QQuickItem *candidate : items(QStringLiteral("deviceCard"))) {
            if (shown(candidate) && candidate->property("title").toString() == title) {
                for (QQuickItem *area : items(QStringLiteral("tileTapArea"))) {
                    if (candidate->isAncestorOf(area) && shown(area))
                        return area;
                }
            }
        }
        return nullptr;
    }

    // Waits (without blocking the event loop) until the item is shown and placed, then clicks it
    // as the mouse would.
    void clickWhenShown(const QString &label, std::function<QQuickItem *()> find)
    {
        auto *timer = new QTimer(this);
        const QDeadlineTimer deadline(90000);
        connect(timer, &QTimer::timeout, this, [this, timer, deadline, label, find] {
            QQuickItem *target = find();
            if (!target) {
                if (deadline.hasExpired()) {
                    emitEvent(QStringLiteral("MISSING ") + label);
                    timer->deleteLater();
                }
                return;
            }
            timer->stop();
            timer->deleteLater();
            QQuickWindow *quick = target->window();
            QQuickTest::qWaitForPolish(quick, 10000);
            // Whatever moves the item (a list filling up, a page sliding in) has settled when it
            // stands still for a while and no page transition runs (an animator may move it where
            // this thread does not see it); one that never settles is clicked where it is after 10 s.
            QPointF last = target->mapToScene({});
            for (int still = 0, turns = 0; still < 5 && turns < 200; ++turns) {
                QTest::qWait(50);
                const QPointF now = target->mapToScene({});
                still = now == last && !inTransition(target) ? still + 1 : 0;
                last = now;
            }
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            QTest::mouseClick(quick, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            emitEvent(QStringLiteral("CLICKED ") + label);
        });
        timer->start(100);
    }

    void cover()
    {
        m_desktop = std::make_unique<PatternWindow>(
            PatternWindow::Kind::Desktop, QGuiApplication::primaryScreen()->geometry());
        m_front = std::make_unique<PatternWindow>(PatternWindow::Kind::Window, QRect(100, 60, 320, 200));
        m_desktop->show();
        m_front->show();
        // Painted and mapped above the program's window before the driver is told.
        while (!m_front->isExposed() || !m_desktop->isExposed()
            || !X11TestSupport::isViewable(m_front->winId())
            || !X11TestSupport::isViewable(m_desktop->winId()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        X11TestSupport::setActiveWindow(m_front->winId());
        QTimer::singleShot(300, this, [] { emitEvent(QStringLiteral("COVERED")); });
    }

    void reportServer()
    {
        AppContainer &container = *m_session.container();
        if (m_ready || !container.server().state())
            return;
        m_ready = true;
        emitEvent(QStringLiteral("READY %1 %2")
                      .arg(container.security().state().certificateHash)
                      .arg(container.server().state()->port));
    }

    void reportPictures()
    {
        for (const GalleryItem &item : m_session.container()->gallery().state()) {
            if (m_reportedItems.contains(item.id))
                continue;
            m_reportedItems.insert(item.id);
            emitEvent(QStringLiteral("PICTURE %1 %2")
                          .arg(item.fingerprint.value_or(QStringLiteral("-")), item.fileName));
        }
    }

    void reportPaired()
    {
        for (const FavoriteDevice &record : m_session.container()->pairedDevices().state()) {
            if (record.pairId && !m_reportedPaired.contains(record.fingerprint)) {
                m_reportedPaired.insert(record.fingerprint);
                emitEvent(QStringLiteral("PAIRED %1").arg(record.fingerprint));
            }
        }
    }

    void reportScreens()
    {
        for (const QString &name :
            { QStringLiteral("pairingRequestPage"), QStringLiteral("approveButton") }) {
            const bool now = item(name) != nullptr;
            if (now && !m_shown.contains(name))
                emitEvent(QStringLiteral("SHOWN ") + name);
            if (now)
                m_shown.insert(name);
            else
                m_shown.remove(name);
        }

        // The viewer is a popup; its current page says which picture it shows.
        QString viewing;
        const QList<QObject *> viewers = objects(QStringLiteral("imageViewer"));
        QObject *viewer = viewers.isEmpty() ? nullptr : viewers.first();
        if (viewer && viewer->property("opened").toBool()) {
            const int current = viewer->property("currentIndex").toInt();
            for (QQuickItem *page : items(QStringLiteral("viewerPage"))) {
                if (page->property("index").toInt() == current && shown(page)) {
                    const QObject *model = viewer->property("viewerModel").value<QObject *>();
                    viewing = QStringLiteral("%1 %2")
                                  .arg(model ? model->property("count").toInt() : 0)
                                  .arg(page->property("imageUrl").toUrl().fileName());
                }
            }
        }
        if (viewing != m_viewing && !viewing.isEmpty())
            emitEvent(QStringLiteral("VIEWER ") + viewing);
        m_viewing = viewing;
    }

    AppSession &m_session;
    QTimer m_poll;
    bool m_ready = false;
    QSet<QString> m_reportedItems;
    QSet<QString> m_reportedPaired;
    QSet<QString> m_shown;
    QString m_viewing;
    std::unique_ptr<PatternWindow> m_desktop;
    std::unique_ptr<PatternWindow> m_front;
};

// As main() starts the program: everything before the first frame, then the screens.
QCoro::Task<void> start(AppSession &session, Peer &peer, QStringList arguments)
{
    try {
        if (!co_await session.runStartup(std::move(arguments))) {
            std::fputs("capture_ui_peer: another instance answered\n", stderr);
            QCoreApplication::exit(2);
            co_return;
        }
        session.mountScreens();
        peer.watch();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "capture_ui_peer: the start failed: %s\n", error.what());
        QCoreApplication::exit(2);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    s_previousHandler = qInstallMessageHandler(handleMessage);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser parser;
    parser.addOptions({
        { QStringLiteral("home"), QStringLiteral("Folder of this instance's files."), QStringLiteral("dir") },
        { QStringLiteral("alias"), QStringLiteral("Device name."), QStringLiteral("name") },
    });
    parser.process(app);
    if (!parser.isSet(QStringLiteral("home")) || !parser.isSet(QStringLiteral("alias"))) {
        std::fputs("capture_ui_peer: --home and --alias are required\n", stderr);
        return 2;
    }
    const QString home = QDir(parser.value(QStringLiteral("home"))).absolutePath();
    useHome(home);
    if (!writePreferences(home, parser.value(QStringLiteral("alias")))) {
        std::fputs("capture_ui_peer: the preferences could not be written\n", stderr);
        return 2;
    }

    AppSession session;
    Peer peer(session);
    QTimer::singleShot(0, &session, [&session, &peer] { start(session, peer, {}); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &peer, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            peer.command(line);
        }
    });

    return app.exec();
}
