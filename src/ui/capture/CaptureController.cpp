#include "ui/capture/CaptureController.h"

#include "app/AppContainer.h"
#include "core/records/DeviceType.h"
#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "gallery/store/GalleryNotifier.h"
#include "i18n/DeviceTypeLabel.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/capture/CapturedPictures.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/capture/ReceivedCaptures.h"
#include "ui/desktop/AppWindow.h"
#include "ui/shell/ShellBridge.h"
#include "ui/viewer/OpenImageViewer.h"

namespace {

// The hero tag of the viewer on this device's own pictures.
const QString kThisDeviceTag = QStringLiteral("this_device");

} // namespace

CaptureController::CaptureController(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_engine(engine)
{
    AppContainer &container = *m_context.container;
    connect(&container.captureRequester(), &CaptureRequester::captureFailed, this,
        [this](const FavoriteDevice &device, const CaptureFailure &failure) {
            showFailure(shownName(device), failure);
        });
    connect(&container.receivedCaptures(), &ReceivedCaptures::captureFailed, this,
        [this](const FavoriteDevice &device, const CaptureFailure &failure) {
            showFailure(shownName(device), failure);
        });
    // The window is neither shown nor focused for arrived pictures: one hidden in the tray stays
    // hidden, and the notice or the viewer is found when it is opened.
    connect(&container.receivedCaptures(), &ReceivedCaptures::capturesReceived, this,
        [this](const Device &sender) { showPictures(sender.fingerprint, true); });
    connect(&container.localCapture(), &LocalCapture::captured, this,
        [this] { showPictures(std::nullopt, false); });
    connect(
        &container.localCapture(), &LocalCapture::captureFailed, this, [this](const CaptureFailure &failure) {
            const auto texts = m_context.container->localeSettings().currentTranslations();
            showFailure(deviceTypeLabel(*texts, DeviceType::thisDevice), failure);
        });

    QPointer<AppWindow> window(m_context.window);
    container.localCapture().setWindow({
        .stepAside =
            [window] {
                if (!window || !window->isVisible())
                    return false;
                window->hideWindow();
                return true;
            },
        .comeBack =
            [window] {
                if (window)
                    window->showWindow();
            },
    });
}

CaptureController::~CaptureController()
{
    m_context.container->localCapture().setWindow({});
}

CaptureController *CaptureController::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    return new CaptureController(QmlBridge::context(jsEngine), qmlEngine);
}

bool CaptureController::navigatorMounted() const
{
    return ShellBridge::navigatorOf(m_engine) != nullptr;
}

QString CaptureController::failureText(const QString &name, const CaptureFailure &failure) const
{
    const auto texts = m_context.container->localeSettings().currentTranslations();
    switch (failure.reason) {
    case CaptureFailure::Reason::notPaired:
        return texts->text(u"errors.notPaired", { .name = name });
    case CaptureFailure::Reason::permissionMissing:
        return texts->text(u"errors.capturePermissionMissing", { .name = name });
    case CaptureFailure::Reason::busy:
        return texts->text(u"errors.blockedByAnotherSession", { .name = name });
    case CaptureFailure::Reason::offline:
        return texts->text(u"errors.offline", { .name = name });
    case CaptureFailure::Reason::captureFailed:
        return texts->text(u"errors.captureFailed", { .name = name });
    case CaptureFailure::Reason::failed:
        break;
    }
    return failure.detail;
}

void CaptureController::showFailure(const QString &name, const CaptureFailure &failure)
{
    if (navigatorMounted())
        m_context.container->notices().showErrorSnack(failureText(name, failure));
}

void CaptureController::showPictures(const std::optional<QString> &fingerprint, bool closeAboveHome)
{
    if (!navigatorMounted())
        return;
    if (closeAboveHome) {
        if (QObject *navigator = ShellBridge::navigatorOf(m_engine))
            QMetaObject::invokeMethod(navigator, "popToFirstRoute");
    }
    AppContainer &container = *m_context.container;
    if (container.settings().state().previewCaptures) {
        openViewer(fingerprint);
        return;
    }
    const auto texts = container.localeSettings().currentTranslations();
    // The pictures are collected when the action is pressed, so later arrivals are among them.
    QPointer<CaptureController> self(this);
    container.notices().showSnack(texts->text(u"messages.screenshotAdded"),
        { .label = texts->text(u"common.show"), .onPressed = [self, fingerprint] {
             if (self)
                 self->openViewer(fingerprint);
         } });
}

void CaptureController::openViewer(const std::optional<QString> &fingerprint)
{
    if (!m_engine)
        return;
    openImageViewer(m_engine, capturedPictures(m_context.container->gallery().state(), fingerprint), 0,
        fingerprint.value_or(kThisDeviceTag));
}
