#include "OpenImageViewer.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include "app/AppContainer.h"
#include "gallery/store/GalleryNotifier.h"
#include "ui/shell/QmlBridge.h"
#include "ui/shell/ShellBridge.h"
#include "ui/viewer/GalleryImageProvider.h"
#include "ui/viewer/ImageViewerModel.h"
#include "ui/viewer/ViewerLauncher.h"

void openImageViewer(
    QQmlEngine *engine, const QList<GalleryItem> &items, int initialIndex, const QString &heroTag)
{
    if (!engine || items.isEmpty() || initialIndex < 0 || initialIndex >= items.size())
        return;
    QObject *navigator = ShellBridge::navigatorOf(engine);
    if (!navigator)
        return;
    const QmlBridgeContext &context = QmlBridge::context(engine);
    GalleryNotifier &gallery = context.container->gallery();
    if (!engine->imageProvider(QLatin1String(GalleryImageProvider::providerId)))
        engine->addImageProvider(
            QLatin1String(GalleryImageProvider::providerId), new GalleryImageProvider(gallery.galleryDir()));

    auto *model = new ImageViewerModel(
        ViewerArgs { .items = items, .initialIndex = initialIndex, .heroTag = heroTag }, gallery,
        *context.texts);
    auto *component = new QQmlComponent(engine, model);
    component->setData(
        "import Orvanta\nImageViewerPage {}\n", QUrl(QStringLiteral("qrc:/orvanta-viewer/Open.qml")));
    if (!component->isReady()) {
        qWarning().noquote() << component->errorString();
        delete model;
        return;
    }
    QVariantMap properties { { QStringLiteral("viewerModel"), QVariant::fromValue<QObject *>(model) } };
    QVariant popup;
    QMetaObject::invokeMethod(navigator, "openPopup", Q_RETURN_ARG(QVariant, popup),
        Q_ARG(QVariant, QVariant::fromValue<QObject *>(component)), Q_ARG(QVariant, properties),
        Q_ARG(QVariant, QVariant()));
    QObject *page = popup.value<QObject *>();
    if (!page) {
        delete model;
        return;
    }
    model->setParent(page);
    // The page's answer is its result: a text to show once it has closed.
    if (auto *launcher = QmlBridge::singleton<ViewerLauncher>(*engine, "Viewer")) {
        const QMetaObject *pageType = page->metaObject();
        const QMetaObject *launcherType = launcher->metaObject();
        QObject::connect(page, pageType->method(pageType->indexOfSignal("answered(QVariant)")), launcher,
            launcherType->method(launcherType->indexOfSlot("showResult(QVariant)")));
    }
}
