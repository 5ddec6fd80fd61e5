// 100 MiB from one instance to another through the upload route: our client against curl, and
// the growth of the process while it receives.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "TransferTestSupport.h"
#include "core/records/JsonText.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/transfer/OutgoingTransfers.h"

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 kSize = 100 * MiB;

// Resident memory now, and its peak since the last reset, in KiB.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

QString writeRandomFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(MiB, Qt::Uninitialized);
    QRandomGenerator random(100);
    for (qint64 written = 0; written < kSize; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block);
    }
    return path;
}

void writePem(const QString &path, const QByteArray &pem)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(pem);
}

struct Run
{
    double seconds = 0;
    qint64 grownKiB = 0;
};

void report(const char *who, const Run &run)
{
    std::printf("%-26s %8.1f MiB/s  (%.2f s, process grew by %lld KiB while receiving)\n", who,
        double(kSize) / MiB / run.seconds, run.seconds, static_cast<long long>(run.grownKiB));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PairedPeers peers;
    TestInstance &alice = *peers.alice;
    TestInstance &bob = *peers.bob;
    QTemporaryDir work;
    const QString file = writeRandomFile(work.filePath(QStringLiteral("bench.bin")));
    const QByteArray expected = sha1OfFile(file);

    // Our client: announce, then stream the file from disk.
    const qint64 before = statusKiB("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    waitForTask(alice.container().outgoingTransfers().sendFilesToDevice(
        { CrossFile { .name = QStringLiteral("ours.bin"), .size = kSize, .path = file } }, peers.bobToken(),
        QStringLiteral("bench"), PairedPeers::deviceOf(bob)));
    const Run ours { clock.elapsed() / 1000.0, statusKiB("VmHWM:") - before };
    const QString gallery = PairedPeers::galleryDir(bob);
    if (sha1OfFile(gallery + QStringLiteral("/ours.bin")) != expected)
        qFatal("our upload did not arrive whole");
    spinUntil([&] { return !bob.container().server().state()->session; });

    // curl: the same announcement, then the same file posted to the same route with Alice's
    // certificate, as the route demands.
    PrepareUploadRequestDto request { .pairId = peers.bobToken() };
    request.files.emplace(QStringLiteral("f"),
        FileDto { .id = QStringLiteral("f"), .fileName = QStringLiteral("curl.bin"), .size = kSize });
    RawTlsConnection announcer(
        quint16(bob.port()), QHostAddress(QStringLiteral("127.0.0.1")), PairedPeers::identityOf(alice));
    const std::optional<RawAnswer> accepted
        = announcer.request("POST", "/zunaro/remote/pre-upload", toJsonBytes(request));
    if (!accepted || accepted->status != 200)
        qFatal("pre-upload for curl refused");
    const PrepareUploadResponseDto session = fromJsonBytes<PrepareUploadResponseDto>(accepted->body);
    const StoredSecurityContext &identity = alice.container().security().state();
    writePem(work.filePath(QStringLiteral("key.pem")), toPrivateKeyPem(identity.privateKey).toLatin1());
    writePem(work.filePath(QStringLiteral("cert.pem")), toCertificatePem(identity.certificate).toLatin1());
    const QString url
        = QStringLiteral("https://127.0.0.1:%1/zunaro/remote/upload?sessionId=%2&fileId=f&token=%3")
              .arg(bob.port())
              .arg(session.sessionId, session.files.at(QStringLiteral("f")));
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 beforeCurl = statusKiB("VmRSS:");
    resetPeak();
    clock.restart();
    curl.start(QStringLiteral("curl"),
        { QStringLiteral("-sSk"), QStringLiteral("--fail-with-body"), QStringLiteral("--cert"),
            work.filePath(QStringLiteral("cert.pem")), QStringLiteral("--key"),
            work.filePath(QStringLiteral("key.pem")), QStringLiteral("-X"), QStringLiteral("POST"),
            QStringLiteral("-H"), QStringLiteral("Content-Type: application/octet-stream"),
            QStringLiteral("-T"), file, url });
    spinUntil([&] { return curl.state() == QProcess::NotRunning; }, 600000);
    const Run theirs { clock.elapsed() / 1000.0, statusKiB("VmHWM:") - beforeCurl };
    if (curl.exitCode() != 0 || sha1OfFile(gallery + QStringLiteral("/curl.bin")) != expected)
        qFatal("curl's upload did not arrive whole: %s", curl.readAllStandardOutput().constData());

    std::printf("100 MiB through the upload route over TLS on loopback\n");
    report("our client", ours);
    report("curl -T (same route)", theirs);
    std::printf("ratio ours/curl: %.2f\n", theirs.seconds / ours.seconds);
    return 0;
}
