#include "protocol/transfer/FileSaver.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/MoveWithoutReplacing.h"
#include "core/platform/WriteWhole.h"
#include "gallery/store/FileNaming.h"
#include "protocol/transfer/UploadCanceled.h"
#include "protocol/transfer/UploadError.h"

namespace {

constexpr qint64 kBlockBytes = 1024 * 1024;
constexpr qint64 kFlushEveryBytes = 64 * 1024 * 1024;
constexpr qint64 kReportEveryMs = 250;

bool isForbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

bool isReservedDeviceName(const QString &upper)
{
    static const QSet<QString> reserved = [] {
        QSet<QString> names { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
            QStringLiteral("NUL") };
        for (int i = 1; i <= 9; ++i) {
            names.insert(QStringLiteral("COM%1").arg(i));
            names.insert(QStringLiteral("LPT%1").arg(i));
        }
        return names;
    }();
    return reserved.contains(upper);
}

bool isDotSegment(const QString &segment)
{
    return segment.isEmpty() || segment == u"." || segment == u"..";
}

} // namespace

QString sanitizePathSegment(const QString &segment)
{
    QString cleaned = segment;
    for (QChar &c : cleaned) {
        if (isForbidden(c))
            c = QLatin1Char('_');
    }
    qsizetype end = cleaned.size();
    while (end > 0 && (cleaned[end - 1] == QLatin1Char(' ') || cleaned[end - 1] == QLatin1Char('.')))
        --end;
    cleaned.truncate(end);
    const qsizetype dot = cleaned.indexOf(QLatin1Char('.'));
    if (isReservedDeviceName((dot < 0 ? cleaned : cleaned.left(dot)).toUpper()))
        cleaned.prepend(QLatin1Char('_'));
    return cleaned.isEmpty() ? QStringLiteral("_") : cleaned;
}

QString sanitizeRelativePath(const QString &name)
{
    QStringList kept;
    for (const QString &segment :
        QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (isDotSegment(segment))
            continue;
        const QString cleaned = sanitizePathSegment(segment);
        if (!isDotSegment(cleaned))
            kept.append(cleaned);
    }
    return kept.isEmpty() ? QStringLiteral("file") : kept.join(QLatin1Char('/'));
}

QString chooseUploadDestination(
    const QString &desiredName, const QString &directory, const QSet<QString> &heldPaths)
{
    QStringList segments = sanitizeRelativePath(desiredName).split(QLatin1Char('/'));
    // A name the file system cannot take would fail the whole upload: it is shortened instead,
    // with room left for the number of a variant ("-10000").
    for (QString &segment : segments)
        segment = fitFileName(segment, kMaxFileNameBytes);
    const QString fileName = fitFileName(
        segments.takeLast(), kMaxFileNameBytes - int(QString::number(kMaxNameCandidates).size()) - 1);
    const QString folder
        = segments.isEmpty() ? directory : QDir(directory).filePath(segments.join(QLatin1Char('/')));
    return uniqueFilePath(folder, fileName, heldPaths);
}

QString tempUploadPath(const QString &destinationPath, const QString &sessionId)
{
    const QFileInfo destination(destinationPath);
    const QString suffix
        = QStringLiteral(".%1.%2.uploading").arg(sessionId, QUuid::createUuid().toString(QUuid::Id128));
    // The destination's name may already fill the file system's limit; the temporary name then
    // carries as much of it as fits.
    const int room = kMaxFileNameBytes - 1 - int(suffix.toUtf8().size());
    return destination.dir().filePath(
        QLatin1Char('.') + fitFileName(destination.fileName(), std::max(room, 0)) + suffix);
}

QCoro::Task<qint64> saveStreamToFile(QString path, std::function<bool()> isCancelled,
    std::function<void(qint64 written)> reportProgress, ByteSource source)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UploadError(QStringLiteral("WRITE_FAILED"),
            QStringLiteral("Could not open the file: %1").arg(file.errorString()));
    qint64 written = 0;
    qint64 lastFlush = 0;
    QElapsedTimer stopwatch;
    stopwatch.start();
    QByteArray buffer;

    const auto writeBlock = [&](const QByteArray &block) {
        if (isCancelled())
            throw UploadCanceled();
        if (!writeWhole(file, block))
            throw UploadError(QStringLiteral("WRITE_FAILED"),
                QStringLiteral("Could not write the file: %1").arg(file.errorString()));
        written += block.size();
        if (isCancelled())
            throw UploadCanceled();
        if (stopwatch.elapsed() >= kReportEveryMs) {
            stopwatch.restart();
            reportProgress(written);
        }
        if (written >= lastFlush + kFlushEveryBytes) {
            file.flush();
            lastFlush = written;
        }
    };
    const auto writeBuffer = [&] {
        if (buffer.isEmpty())
            return;
        writeBlock(buffer);
        buffer.clear();
    };

    try {
        while (std::optional<QByteArray> piece = co_await source()) {
            if (piece->size() < kBlockBytes) {
                buffer.append(*piece);
                if (buffer.size() >= kBlockBytes || stopwatch.elapsed() >= kReportEveryMs)
                    writeBuffer();
            } else {
                writeBuffer();
                writeBlock(*piece);
            }
        }
        writeBuffer();
        if (!file.flush())
            throw UploadError(QStringLiteral("WRITE_FAILED"),
                QStringLiteral("Could not write the file: %1").arg(file.errorString()));
        file.close();
        reportProgress(written);
    } catch (...) {
        file.close();
        if (QFile::exists(path) && !QFile::remove(path))
            logWarning(lcFileSaver, QStringLiteral("Could not delete file"), file.errorString());
        throw;
    }
    co_return written;
}

void moveIntoPlace(const QString &destinationPath, const QString &tempPath)
{
    const auto refuse = [&] {
        throw UploadError(QStringLiteral("WRITE_FAILED"),
            QStringLiteral("Destination already exists: %1").arg(destinationPath));
    };
    if (isPathTaken(destinationPath))
        refuse();
    // The check above leaves a moment in which another program may create the file; the move
    // itself never replaces one.
    const MoveOutcome outcome = moveWithoutReplacing(tempPath, destinationPath);
    if (outcome == MoveOutcome::moved)
        return;
    if (outcome == MoveOutcome::destinationTaken)
        refuse();
    // QFile::copy never replaces a file and leaves no partial destination when it fails.
    QFile temp(tempPath);
    if (!temp.copy(destinationPath))
        throw UploadError(QStringLiteral("WRITE_FAILED"),
            QStringLiteral("Could not move the file into place: %1").arg(temp.errorString()));
    deleteQuietly(tempPath);
}

QString galleryRelativeName(const QString &destinationPath, const QString &directory)
{
    const QString prefix = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    return destinationPath.startsWith(prefix) ? destinationPath.mid(prefix.size()) : destinationPath;
}

void deleteQuietly(const QString &path)
{
    QFile::remove(path);
}
