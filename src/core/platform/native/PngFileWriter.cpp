#include "core/platform/native/PngFileWriter.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <qcoro/qcorothread.h>

#include "core/platform/MoveWithoutReplacing.h"
#include "core/platform/native/NativeHostError.h"

namespace {

constexpr int kPngQuality = 80;

// A thread still encoding when its awaiting coroutine is destroyed must finish before it is deleted.
struct JoiningThreadDeleter
{
    void operator()(QThread *thread) const
    {
        thread->wait();
        delete thread;
    }
};

// Writes the picture beside `path` and moves it there whole, never over a file that is already
// there (a received picture may have taken the name): the error text, or empty.
QString encodeInPlace(const QImage &image, const QString &path)
{
    const QFileInfo target(path);
    const QString tempPath = target.dir().filePath(
        QStringLiteral(".%1.%2.writing").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    QFile file(tempPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    // Encoding is most of a capture's time: quality 80 takes Qt's PNG writer to a lighter
    // compression that costs about two thirds of the default's time for a file ~14% larger.
    const bool encoded = image.save(&file, "PNG", kPngQuality);
    file.close();
    const auto fail = [&](const QString &text) {
        QFile::remove(tempPath);
        return text;
    };
    if (!encoded || file.error() != QFileDevice::NoError)
        return fail(encoded ? file.errorString() : QStringLiteral("PNG encoding failed"));

    // An empty file there is the caller's own hold on the name: everything else that writes into
    // the folder refuses to replace a file, so only the caller can have made it.
    const QFileInfo existing(path);
    if (existing.isFile() && !existing.isSymLink() && existing.size() == 0) {
        if (!QFile::remove(path))
            return fail(QStringLiteral("the empty file there cannot be replaced"));
    }
    QString error;
    switch (moveWithoutReplacing(tempPath, path, &error)) {
    case MoveOutcome::moved:
        return {};
    case MoveOutcome::destinationTaken:
        return fail(QStringLiteral("a file is already there"));
    case MoveOutcome::unsupported:
    case MoveOutcome::failed:
        break;
    }
    // QFile::copy never replaces a file either.
    if (!QFile::copy(tempPath, path))
        return fail(error);
    QFile::remove(tempPath);
    return {};
}

} // namespace

QCoro::Task<void> writePngFile(QImage image, QString path)
{
    if (image.isNull())
        throw NativeHostError(QStringLiteral("The captured picture is empty"));

    auto failure = std::make_shared<QString>();
    std::unique_ptr<QThread, JoiningThreadDeleter> worker(
        QThread::create([image, path, failure] { *failure = encodeInPlace(image, path); }));
    worker->start();
    co_await qCoro(worker.get()).waitForFinished();

    if (!failure->isEmpty())
        throw NativeHostError(QStringLiteral("Could not write the picture to %1: %2").arg(path, *failure));
}
