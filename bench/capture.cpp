// The round trip of a capture on request on a 1920x1080 screen full of detail: Alice asks Bob,
// Bob captures and encodes the screen and sends it back, until the picture is in Alice's gallery;
// beside it what a user would do by hand: `import -window root` for the PNG, then curl posting it
// to the same upload route of the same instance.

#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>

#include "TransferTestSupport.h"
#include "core/records/JsonText.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/security/DeviceIdentity.h"

namespace {

constexpr int kRounds = 5;

// A screen that is hard to compress: text, gradients and noise, like a busy desktop.
class BusyScreen : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(30, 60, 120));
        gradient.setColorAt(1, QColor(200, 120, 40));
        painter.fillRect(QRect(QPoint(), size()), gradient);
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i) {
            const QRect box(random.bounded(width()), random.bounded(height()), 20 + random.bounded(300),
                10 + random.bounded(200));
            painter.fillRect(box, QColor::fromRgb(random.generate() | 0xff000000u));
        }
        painter.setPen(Qt::white);
        for (int y = 12; y < height(); y += 14)
            painter.drawText(
                4, y, QStringLiteral("The quick brown fox %1 jumps over the lazy dog ").repeated(12).arg(y));
        QImage noise(width() / 4, height() / 4, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
        painter.drawImage(width() / 2, height() / 2, noise);
    }
};

void writePem(const QString &path, const QByteArray &pem)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(pem);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, 120000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    BusyScreen screen;
    screen.setFlags(Qt::FramelessWindowHint);
    screen.setGeometry(QGuiApplication::primaryScreen()->geometry());
    screen.show();
    spinUntil([&] { return screen.isExposed(); }, 20000);
    QTest::qWait(500);

    PairedPeers peers;
    TestInstance &alice = *peers.alice;
    TestInstance &bob = *peers.bob;
    bob.container().settings().setIncludeCursor(false);
    alice.container().settings().setIncludeCursor(false);
    QTemporaryDir work;

    // Ours: request, capture, encode, announce, upload, stored in Alice's gallery.
    QList<double> ours;
    qint64 bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const qsizetype before = alice.container().gallery().state().size();
        QElapsedTimer clock;
        clock.start();
        alice.container().captureOperations().captureDevice(PairedPeers::deviceOf(bob), 0);
        if (!spinUntil([&] { return alice.container().gallery().state().size() > before; }, 120000))
            qFatal("no capture arrived");
        ours.append(clock.elapsed() / 1000.0);
        bytes = QFileInfo(alice.container().gallery().itemPath(alice.container().gallery().state().first()))
                    .size();
        spinUntil([&] { return !alice.container().server().state()->session; });
    }

    // By hand: import, then curl to the same route of the same instance (announced first, as
    // the route demands, with Bob's certificate).
    const StoredSecurityContext &identity = bob.container().security().state();
    writePem(work.filePath(QStringLiteral("key.pem")), toPrivateKeyPem(identity.privateKey).toLatin1());
    writePem(work.filePath(QStringLiteral("cert.pem")), toCertificatePem(identity.certificate).toLatin1());
    QList<double> theirs;
    qint64 theirBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString png = work.filePath(QStringLiteral("import-%1.png").arg(round));
        QElapsedTimer clock;
        clock.start();
        if (!run(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), png }))
            qFatal("import failed");
        theirBytes = QFileInfo(png).size();
        PrepareUploadRequestDto request { .pairId = peers.aliceToken() };
        const QString name = QStringLiteral("import-%1.png").arg(round);
        request.files.emplace(QStringLiteral("f"),
            FileDto { .id = QStringLiteral("f"),
                .fileName = name,
                .size = theirBytes,
                .fileType = FileType::image });
        RawTlsConnection announcer(
            quint16(alice.port()), QHostAddress(QStringLiteral("127.0.0.1")), PairedPeers::identityOf(bob));
        const std::optional<RawAnswer> accepted
            = announcer.request("POST", "/zunaro/remote/pre-upload", toJsonBytes(request));
        if (!accepted || accepted->status != 200)
            qFatal("pre-upload for curl refused");
        const PrepareUploadResponseDto session = fromJsonBytes<PrepareUploadResponseDto>(accepted->body);
        const QString url
            = QStringLiteral("https://127.0.0.1:%1/zunaro/remote/upload?sessionId=%2&fileId=f&token=%3")
                  .arg(alice.port())
                  .arg(session.sessionId, session.files.at(QStringLiteral("f")));
        if (!run(QStringLiteral("curl"),
                { QStringLiteral("-sSk"), QStringLiteral("--fail-with-body"), QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("--cert"),
                    work.filePath(QStringLiteral("cert.pem")), QStringLiteral("--key"),
                    work.filePath(QStringLiteral("key.pem")), QStringLiteral("-X"), QStringLiteral("POST"),
                    QStringLiteral("-H"), QStringLiteral("Content-Type: image/png"), QStringLiteral("-T"),
                    png, url }))
            qFatal("curl failed");
        theirs.append(clock.elapsed() / 1000.0);
        spinUntil([&] { return !alice.container().server().state()->session; });
    }

    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("Capture round trip of a %dx%d busy screen, median of %d, TLS on loopback\n", size.width(),
        size.height(), kRounds);
    std::printf("%-34s %7.3f s  (PNG %lld KiB)\n", "capture on request (ours)", median(ours),
        static_cast<long long>(bytes / 1024));
    std::printf("%-34s %7.3f s  (PNG %lld KiB)\n", "import -window root + curl upload", median(theirs),
        static_cast<long long>(theirBytes / 1024));
    std::printf("ratio by hand/ours: %.2f\n", median(theirs) / median(ours));
    return 0;
}
