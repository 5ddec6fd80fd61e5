#include "core/platform/native/PngFileWriter.h"

#include <memory>

#include <QSaveFile>
#include <QThread>

#include <qcoro/qcorothread.h>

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

} // namespace

QCoro::Task<void> writePngFile(QImage image, QString path)
{
    if (image.isNull())
        throw NativeHostError(QStringLiteral("The captured picture is empty"));

    auto failure = std::make_shared<QString>();
    std::unique_ptr<QThread, JoiningThreadDeleter> worker(QThread::create([image, path, failure] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            *failure = file.errorString();
            return;
        }
        // Encoding is most of a capture's time: quality 80 takes Qt's PNG writer to a lighter
        // compression that costs about two thirds of the default's time for a file ~14% larger.
        if (!image.save(&file, "PNG", kPngQuality)) {
            file.cancelWriting();
            *failure = QStringLiteral("PNG encoding failed");
            return;
        }
        if (!file.commit())
            *failure = file.errorString();
    }));
    worker->start();
    co_await qCoro(worker.get()).waitForFinished();

    if (!failure->isEmpty())
        throw NativeHostError(QStringLiteral("Could not write the picture to %1: %2").arg(path, *failure));
}
