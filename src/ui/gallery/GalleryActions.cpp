#include "ui/gallery/GalleryActions.h"

#include <exception>

#include <QFileInfo>

#include "app/AppContainer.h"
#include "gallery/import/DroppedImages.h"
#include "gallery/store/GalleryNotifier.h"
#include "gallery/store/GalleryTrash.h"
#include "ui/gallery/GalleryDragData.h"
#include "ui/shell/QmlBridge.h"
#include "ui/widgets/PageCallback.h"

GalleryActions::GalleryActions(GalleryNotifier &gallery, QObject *parent)
    : QObject(parent)
    , m_gallery(gallery)
{ }

GalleryActions *GalleryActions::create(QQmlEngine *, QJSEngine *jsEngine)
{
    return new GalleryActions(QmlBridge::context(jsEngine).container->gallery());
}

bool GalleryActions::acceptsDrop(const QStringList &formats) const
{
    return formats.contains(QStringLiteral("text/uri-list"))
        && !formats.contains(QString::fromLatin1(kGalleryDragMimeType));
}

void GalleryActions::importDroppedUrls(const QList<QUrl> &urls, const QJSValue &done)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    runImport(paths, done);
}

QCoro::Task<void> GalleryActions::runImport(QStringList paths, QJSValue done)
{
    const LifetimeWatch alive = m_lifetime.watch();
    const QString galleryDir = m_gallery.galleryDir();
    // The folder that holds the gallery holds all of the program's data.
    const QString dataFolder = QFileInfo(galleryDir).absolutePath();
    int added = 0;
    QString error;
    try {
        // Named tasks: GCC 12 mishandles temporaries in a co_await expression whose result owns
        // resources.
        QCoro::Task<QStringList> finding = findDroppedImages(paths, dataFolder);
        const QStringList images = co_await finding;
        if (!alive)
            co_return;
        if (!images.isEmpty()) {
            QCoro::Task<int> importing = m_gallery.importGalleryImages(images, galleryDir);
            added = co_await importing;
        }
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!alive || !done.isCallable())
        co_return;
    callPage(done, { QJSValue(added), QJSValue(error) }, "drop import callback:");
}

void GalleryActions::purgeTrash()
{
    ::purgeTrash(m_gallery);
}
