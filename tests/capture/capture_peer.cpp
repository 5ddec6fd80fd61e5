// One instance of the program's core for the two-host capture test: the state container with the
// HTTPS server (discovery off), its pairing approved by a stand-in for the user at the pairing
// page, and what its capture road reports written as lines on standard output:
//
//   capture_peer --home DIR --alias NAME [--pattern] [--keep]
//
// (not --name: QGuiApplication takes that one for the X11 window class)
//
// --pattern paints a known picture over the whole screen (PatternWindow's desktop) with a
// smaller window in front that it names the active one, as a window manager would; --keep turns
// on save_remote_captures. It writes, one event a line:
//
//   READY <fingerprint> <port>           the server runs
//   SHOWN                                the pattern is on the screen
//   PAIRED <fingerprint>                 a complete pairing with that peer is stored
//   PICTURE <fingerprint|-> <file name>  a new gallery item (from that device, or own)
//   VIEWER <items> <hero tag>            pictures of that device arrived: the image viewer
//                                        would open on that many
//   FAILED <name>: <reason>              a capture of the device of that name failed
//
// and reads commands from standard input: "pair IP PORT FINGERPRINT" asks the device at that
// address who it is and, when it is that fingerprint, for a pairing (no confirmation); "capture MODE
// DISPLAY|none" asks the paired device for a capture through the device card's call; "twice MODE DISPLAY"
// sends two such requests at once.

#include <cstdio>
#include <memory>
#include <optional>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <unistd.h>

#include "../support/PeerProcessHome.h"
#include "CaptureFailureText.h"
#include "PatternWindow.h"
#include "X11TestSupport.h"
#include "app/AppContainer.h"
#include "app/AppPreferences.h"
#include "core/records/PeerText.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/capture/CapturedPictures.h"
#include "protocol/capture/ReceivedCaptures.h"
#include "protocol/client/PeerClient.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/pairing/PairingRequester.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ServerNotifier.h"

namespace {

class Peer : public QObject
{
public:
    explicit Peer(std::shared_ptr<PreferencesStore> store)
        : m_container(StartupValues { .preferences = std::move(store) }, m_localeSettings)
    {
        SettingsNotifier &settings = m_container.settings();
        settings.setMulticastScan(false);
        settings.setMdnsScan(false);
        settings.setFullNetScan(false);
        settings.setIncludeCursor(false);

        // The user at the pairing page approves every request.
        m_container.pairingApprover().setQuestion({
            .ask = [this](FavoriteDevice record) { return approve(std::move(record)); },
        });
        connect(&m_container.receivedCaptures(), &ReceivedCaptures::capturesReceived, this,
            [this](const Device &sender) {
                const QList<GalleryItem> pictures
                    = capturedPictures(m_container.gallery().state(), sender.fingerprint);
                emitEvent(QStringLiteral("VIEWER %1 %2").arg(pictures.size()).arg(sender.fingerprint));
            });
        const auto failed = [](const FavoriteDevice &device, const CaptureFailure &failure) {
            emitEvent(QStringLiteral("FAILED ") + describe(shownName(device), failure));
        };
        connect(&m_container.captureRequester(), &CaptureRequester::captureFailed, this, failed);
        connect(&m_container.receivedCaptures(), &ReceivedCaptures::captureFailed, this, failed);
        connect(&m_container.gallery(), &GalleryNotifier::stateChanged, this, [this] { reportPictures(); });
        connect(&m_container.pairedDevices(), &PairedDevicesNotifier::stateChanged, this,
            [this] { reportPaired(); });
    }

    AppContainer &container() { return m_container; }

    QCoro::Task<void> start()
    {
        const std::optional<ServerState> server = co_await m_container.server().startServerFromSettings();
        if (!server) {
            std::fputs("capture_peer: the server did not start\n", stderr);
            QCoreApplication::exit(2);
            co_return;
        }
        emitEvent(QStringLiteral("READY %1 %2")
                      .arg(m_container.security().state().certificateHash)
                      .arg(server->port));
    }

    void command(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 4 && words[0] == QStringLiteral("pair")) {
            pair(words[1], words[2].toLongLong(), words[3]);
        } else if (words.size() == 3
            && (words[0] == QStringLiteral("capture") || words[0] == QStringLiteral("twice"))) {
            m_container.settings().setCaptureMode(words[1].toLongLong());
            const std::optional<qint64> display
                = words[2] == QStringLiteral("none") ? std::nullopt : std::optional(words[2].toLongLong());
            const int count = words[0] == QStringLiteral("twice") ? 2 : 1;
            for (int i = 0; i < count; ++i)
                capture(display);
        } else if (!line.isEmpty()) {
            std::fprintf(stderr, "capture_peer: unknown command %s\n", qPrintable(line));
        }
    }

private:
    // As the dialog that adds a device by its address: ask who is there, then ask it to pair.
    QCoro::Task<void> pair(QString ip, qint64 port, QString fingerprint)
    {
        const std::optional<Device> device = co_await m_container.peerClient().requestInfo(true, ip, port);
        if (!device || device->fingerprint != fingerprint) {
            std::fputs("capture_peer: the device to pair with did not answer as itself\n", stderr);
            co_return;
        }
        co_await m_container.pairingRequester().pairWithDevice(*device, false);
    }

    QCoro::Task<bool> approve(FavoriteDevice record)
    {
        co_await m_container.pairedDevices().addOrReplacePairedDevice(record);
        m_container.pairingApprover().answerPairRequest(true);
        co_return true;
    }

    void capture(std::optional<qint64> display)
    {
        const QList<FavoriteDevice> &paired = m_container.pairedDevices().state();
        if (paired.isEmpty()) {
            std::fputs("capture_peer: not paired\n", stderr);
            return;
        }
        m_container.captureOperations().captureDevice(paired.first().toDevice(paired.first().ip), display);
    }

    void reportPictures()
    {
        for (const GalleryItem &item : m_container.gallery().state()) {
            if (m_reportedItems.contains(item.id))
                continue;
            m_reportedItems.insert(item.id);
            emitEvent(QStringLiteral("PICTURE %1 %2")
                          .arg(item.fingerprint.value_or(QStringLiteral("-")), item.fileName));
        }
    }

    void reportPaired()
    {
        for (const FavoriteDevice &record : m_container.pairedDevices().state()) {
            if (record.pairId && !m_reportedPaired.contains(record.fingerprint)) {
                m_reportedPaired.insert(record.fingerprint);
                emitEvent(QStringLiteral("PAIRED %1").arg(record.fingerprint));
            }
        }
    }

    LocaleSettings m_localeSettings;
    AppContainer m_container;
    QSet<QString> m_reportedItems;
    QSet<QString> m_reportedPaired;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));

    QCommandLineParser parser;
    parser.addOptions({
        { QStringLiteral("home"), QStringLiteral("Folder of this instance's files."), QStringLiteral("dir") },
        { QStringLiteral("alias"), QStringLiteral("Device name."), QStringLiteral("name") },
        { QStringLiteral("pattern"), QStringLiteral("Paint the known picture and its active window.") },
        { QStringLiteral("keep"), QStringLiteral("Keep the captures taken for peers.") },
    });
    parser.process(app);
    if (!parser.isSet(QStringLiteral("home"))) {
        std::fputs("capture_peer: --home is required\n", stderr);
        return 2;
    }
    useHome(QDir(parser.value(QStringLiteral("home"))).absolutePath());

    std::shared_ptr<PreferencesStore> store = QCoro::waitFor(openAppPreferences());
    store->setWelcomeCompleted(true);
    if (parser.isSet(QStringLiteral("alias")))
        store->setAlias(parser.value(QStringLiteral("alias")));

    Peer peer(store);
    if (parser.isSet(QStringLiteral("keep")))
        peer.container().settings().setSaveRemoteCaptures(true);

    std::unique_ptr<PatternWindow> desktop;
    std::unique_ptr<PatternWindow> front;
    if (parser.isSet(QStringLiteral("pattern"))) {
        desktop = std::make_unique<PatternWindow>(
            PatternWindow::Kind::Desktop, QGuiApplication::primaryScreen()->geometry());
        front = std::make_unique<PatternWindow>(PatternWindow::Kind::Window, QRect(100, 60, 320, 200));
        desktop->show();
        front->show();
        QTimer::singleShot(0, [&] {
            // Painted and mapped before the driver is told.
            while (
                !front->isExposed() || !desktop->isExposed() || !X11TestSupport::isViewable(front->winId()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            X11TestSupport::setActiveWindow(front->winId());
            QTimer::singleShot(300, [] { emitEvent(QStringLiteral("SHOWN")); });
        });
    }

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

    QTimer::singleShot(0, &peer, [&peer] { peer.start(); });
    return app.exec();
}
