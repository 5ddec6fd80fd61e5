#include "protocol/capture/LocalCapture.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include "core/platform/native/CapturePermission.h"
#include "core/records/DeviceType.h"
#include "core/records/GalleryItem.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "gallery/store/GalleryNotifier.h"
#include "i18n/DeviceTypeLabel.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureNames.h"
#include "protocol/capture/CaptureScreens.h"
#include "protocol/capture/CapturedPictures.h"

namespace {

const QString kHeroTag = QStringLiteral("this_device");

} // namespace

LocalCapture::LocalCapture(Parts parts, NativeCapture capture, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_capture(std::move(capture))
{ }

QCoro::Task<void> LocalCapture::captureThisDevice(qint64 captureMode, std::optional<qint64> display)
{
    QPointer<LocalCapture> self(this);
    QCoro::Task<bool> permission = ensureCapturePermission();
    if (!co_await permission || !self)
        co_return;

    const CaptureScreens screens = m_parts.screens.screens();
    const bool wasVisible = screens.isWindowVisible && screens.isWindowVisible();
    if (wasVisible && screens.hideWindow) {
        screens.hideWindow();
        // The window manager needs a moment to take the window off the screen.
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(kHideDelayMs);
        co_await delay;
        if (!self)
            co_return;
    }

    const QDateTime takenAt = QDateTime::currentDateTime();
    bool captured = false;
    QString fileName;
    try {
        const std::unique_ptr<CaptureName> name
            = m_parts.names.reserve(m_parts.gallery.galleryDir(), takenAt);
        fileName = name->fileName();
        QCoro::Task<bool> capturing = m_capture(
            name->path(), m_parts.settings.state().includeCursor, captureModeOrMonitor(captureMode, display));
        captured = co_await capturing;
    } catch (const std::exception &) {
        captured = false;
    }
    if (!self)
        co_return;
    if (wasVisible && screens.showWindow)
        screens.showWindow();

    const auto texts = m_parts.texts.currentTranslations();
    if (!captured) {
        if (m_parts.screens.navigatorMounted())
            m_parts.notices.showErrorSnack(texts->text(
                u"errors.captureFailed", { .name = deviceTypeLabel(*texts, DeviceType::thisDevice) }));
        co_return;
    }

    try {
        QCoro::Task<void> adding
            = m_parts.gallery.addOrReplaceGalleryItem(GalleryItem::create(fileName, takenAt.toUTC()));
        co_await adding;
    } catch (const std::exception &error) {
        if (self && m_parts.screens.navigatorMounted())
            m_parts.notices.showErrorSnack(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self || !m_parts.screens.navigatorMounted())
        co_return;
    if (m_parts.settings.state().previewCaptures) {
        openViewer();
        co_return;
    }
    m_parts.notices.showSnack(texts->text(u"messages.screenshotAdded"),
        { .label = texts->text(u"common.show"), .onPressed = [self] {
             if (self)
                 self->openViewer();
         } });
}

void LocalCapture::openViewer()
{
    const CaptureScreens &screens = m_parts.screens.screens();
    if (screens.openImageViewer)
        screens.openImageViewer(capturedPictures(m_parts.gallery.state(), std::nullopt), 0, kHeroTag);
}
