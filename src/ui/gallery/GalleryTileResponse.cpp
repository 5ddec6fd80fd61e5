#include "ui/gallery/GalleryTileResponse.h"

GalleryTileResponse::GalleryTileResponse()
    : m_cancelled(std::make_shared<std::atomic<bool>>(false))
{ }

QQuickTextureFactory *GalleryTileResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void GalleryTileResponse::deliver(const QImage &image, const QString &error)
{
    m_image = image;
    m_error = image.isNull() && error.isEmpty() ? QStringLiteral("Cannot decode the picture") : error;
    Q_EMIT finished();
}
