#include "GalleryImageProvider.h"

#include <QDir>
#include <QImageReader>

GalleryImageProvider::GalleryImageProvider(QString galleryDir)
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
    , m_galleryDir(std::move(galleryDir))
{ }

QUrl GalleryImageProvider::imageUrl(const GalleryItem &item)
{
    const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(item.fileName));
    return QUrl(QStringLiteral("image://%1/%2/%3/%4")
                    .arg(QLatin1String(providerId), QString::fromLatin1(QUrl::toPercentEncoding(item.id)),
                        QString::number(item.version), encodedName));
}

QString GalleryImageProvider::fileNameOf(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    const QString name = QUrl::fromPercentEncoding(parts.at(2).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    return name;
}

QImage GalleryImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = fileNameOf(id);
    if (name.isEmpty())
        return {};
    QImageReader reader(QDir(m_galleryDir).filePath(name));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (size)
        *size = full;
    if (full.isValid() && requestedSize.isValid()
        && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
        // One side of zero means "keep the aspect for the other one", as for Image.sourceSize.
        QSize bounds(requestedSize.width() > 0 ? requestedSize.width() : full.width(),
            requestedSize.height() > 0 ? requestedSize.height() : full.height());
        const QSize fitted = full.scaled(bounds, Qt::KeepAspectRatio);
        if (fitted.width() < full.width() && !fitted.isEmpty())
            reader.setScaledSize(fitted);
    }
    return reader.read();
}
