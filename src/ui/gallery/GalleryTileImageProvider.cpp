#include "ui/gallery/GalleryTileImageProvider.h"

#include <QImage>
#include <QThread>

#include "gallery/store/GalleryFiles.h"
#include "ui/gallery/GalleryTileCache.h"
#include "ui/gallery/GalleryTileJob.h"
#include "ui/gallery/GalleryTileResponse.h"

GalleryTileImageProvider::GalleryTileImageProvider(QString galleryDir)
    : m_galleryDir(std::move(galleryDir))
    , m_cache(std::make_shared<GalleryTileCache>())
{
    // Leave a core to the window and the server.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 4));
}

GalleryTileImageProvider::~GalleryTileImageProvider()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QUrl GalleryTileImageProvider::imageUrl(const GalleryItem &item)
{
    return QUrl(
        QStringLiteral("image://%1/%2/%3/%4")
            .arg(QLatin1String(providerId), QString::fromLatin1(QUrl::toPercentEncoding(item.id)),
                QString::number(item.version), QString::fromLatin1(QUrl::toPercentEncoding(item.fileName))));
}

std::optional<QString> GalleryTileImageProvider::filePathOf(const QString &id) const
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    GalleryItem item;
    item.fileName = QUrl::fromPercentEncoding(parts.at(2).toUtf8());
    return galleryItemFileInside(m_galleryDir, item);
}

QQuickImageResponse *GalleryTileImageProvider::requestImageResponse(
    const QString &id, const QSize &requestedSize)
{
    auto *response = new GalleryTileResponse;
    const std::optional<QString> path = filePathOf(id);
    if (!path) {
        QMetaObject::invokeMethod(
            response, [response] { response->deliver({}, QStringLiteral("Not a gallery picture")); },
            Qt::QueuedConnection);
        return response;
    }
    const QString key
        = QStringLiteral("%1@%2x%3").arg(id).arg(requestedSize.width()).arg(requestedSize.height());
    if (const std::optional<QImage> kept = m_cache->find(key)) {
        const QImage image = *kept;
        QMetaObject::invokeMethod(
            response, [response, image] { response->deliver(image, {}); }, Qt::QueuedConnection);
        return response;
    }
    auto *job = new GalleryTileJob(*path, key, requestedSize, m_cache, response->cancelledFlag());
    QObject::connect(
        job, &GalleryTileJob::decoded, response, &GalleryTileResponse::deliver, Qt::QueuedConnection);
    // Newest first: with a growing priority the pool takes the latest request next.
    m_pool.start(job, m_nextPriority.fetch_add(1));
    return response;
}
