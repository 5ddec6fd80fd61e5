#include "protocol/capture/LocalCapture.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

#include "core/platform/native/CapturePermission.h"
#include "core/records/GalleryItem.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/capture/CaptureNames.h"

LocalCapture::LocalCapture(Parts parts, NativeCapture capture, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_capture(std::move(capture))
{ }

void LocalCapture::setWindow(CaptureWindow window)
{
    m_window = std::move(window);
}

QCoro::Task<void> LocalCapture::captureThisDevice(qint64 captureMode, std::optional<qint64> display)
{
    const LifetimeWatch alive = m_lifetime.watch();
    QCoro::Task<bool> permission = ensureCapturePermission();
    if (!co_await permission || !alive)
        co_return;

    // A copy: the window comes back as it left, even when the screens go while the picture is
    // taken.
    const CaptureWindow window = m_window;
    const bool wasShown = window.stepAside && window.stepAside();
    if (wasShown) {
        // The window manager needs a moment to take the window off the screen.
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(kHideDelayMs);
        co_await delay;
        if (!alive)
            co_return;
    }

    const QDateTime takenAt = QDateTime::currentDateTime();
    bool taken = false;
    QString fileName;
    try {
        const std::unique_ptr<CaptureName> name
            = m_parts.names.reserve(m_parts.gallery.galleryDir(), takenAt);
        fileName = name->fileName();
        QCoro::Task<bool> capturing = m_capture(
            name->path(), m_parts.settings.state().includeCursor, captureModeOrMonitor(captureMode, display));
        taken = co_await capturing;
    } catch (const std::exception &) {
        taken = false;
    }
    if (!alive)
        co_return;
    if (wasShown && window.comeBack)
        window.comeBack();

    if (!taken) {
        Q_EMIT captureFailed({ CaptureFailure::Reason::captureFailed });
        co_return;
    }

    try {
        QCoro::Task<void> adding
            = m_parts.gallery.addOrReplaceGalleryItem(GalleryItem::create(fileName, takenAt.toUTC()));
        co_await adding;
    } catch (const std::exception &error) {
        if (alive)
            Q_EMIT captureFailed({ CaptureFailure::Reason::failed, QString::fromUtf8(error.what()) });
        co_return;
    }
    if (alive)
        Q_EMIT captured();
}
