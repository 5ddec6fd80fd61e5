#include "protocol/capture/ReceivedCaptures.h"

#include <QPointer>

#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "gallery/store/GalleryNotifier.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureScreens.h"
#include "protocol/capture/CapturedPictures.h"

ReceivedCaptures::ReceivedCaptures(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

QCoro::Task<void> ReceivedCaptures::showReceivedCaptures(ReceiveSessionState session)
{
    QPointer<ReceivedCaptures> self(this);
    if (m_parts.endReceiveSession) {
        QCoro::Task<void> ending = m_parts.endReceiveSession(session.sessionId);
        co_await ending;
    }
    if (!self || !m_parts.screens.navigatorMounted())
        co_return;

    const CaptureScreens &screens = m_parts.screens.screens();
    if (screens.popToFirstRoute)
        screens.popToFirstRoute();
    const QString sender = session.sender.fingerprint;
    if (m_parts.settings.state().previewCaptures) {
        openViewer(sender);
        co_return;
    }
    const auto texts = m_parts.texts.currentTranslations();
    // The pictures are collected when the action is pressed, so later arrivals are among them.
    m_parts.notices.showSnack(texts->text(u"messages.screenshotAdded"),
        { .label = texts->text(u"common.show"), .onPressed = [self, sender] {
             if (self)
                 self->openViewer(sender);
         } });
}

void ReceivedCaptures::openViewer(const QString &fingerprint)
{
    const CaptureScreens &screens = m_parts.screens.screens();
    if (!screens.openImageViewer)
        return;
    screens.openImageViewer(capturedPictures(m_parts.gallery.state(), fingerprint), 0, fingerprint);
}

void ReceivedCaptures::showCaptureFailed(const FavoriteDevice &record)
{
    if (!m_parts.screens.navigatorMounted())
        return;
    m_parts.notices.showErrorSnack(
        m_parts.texts.currentTranslations()->text(u"errors.captureFailed", { .name = shownName(record) }));
}
