#include "ui/gallery/GalleryTileJob.h"

#include <QImageReader>

#include "ui/gallery/GalleryTileCache.h"

GalleryTileJob::GalleryTileJob(QString path, QString key, QSize requested,
    std::shared_ptr<GalleryTileCache> cache, std::shared_ptr<std::atomic<bool>> cancelled)
    : m_path(std::move(path))
    , m_key(std::move(key))
    , m_requested(requested)
    , m_cache(std::move(cache))
    , m_cancelled(std::move(cancelled))
{ }

void GalleryTileJob::run()
{
    // The tile scrolled away before its turn: decoding it would only hold up those in view.
    if (m_cancelled->load()) {
        Q_EMIT decoded({}, QStringLiteral("cancelled"));
        return;
    }
    QString error;
    const QImage image = decodeCovering(m_path, m_requested, &error);
    if (!image.isNull())
        m_cache->keep(m_key, image);
    Q_EMIT decoded(image, error);
}

QImage GalleryTileJob::decodeCovering(const QString &path, const QSize &requested, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (turned)
        full.transpose();
    const bool scale = full.isValid() && requested.width() > 0 && requested.height() > 0;
    const QSize covering = scale ? full.scaled(requested, Qt::KeepAspectRatioByExpanding) : full;
    const bool smaller = scale && covering.width() < full.width() && !covering.isEmpty();
    // A turned picture is scaled after reading: the reader scales before it turns.
    if (smaller && !turned)
        reader.setScaledSize(covering);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = reader.errorString();
        return {};
    }
    if (smaller && turned)
        image = image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
