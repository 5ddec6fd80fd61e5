#include "ui/gallery/GalleryTileCache.h"

#include <QMutexLocker>

GalleryTileCache::GalleryTileCache()
    : m_images(kBudgetKiB)
{ }

std::optional<QImage> GalleryTileCache::find(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    if (const QImage *image = m_images.object(key))
        return *image;
    return std::nullopt;
}

void GalleryTileCache::keep(const QString &key, const QImage &image)
{
    const QMutexLocker locker(&m_mutex);
    m_images.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}
