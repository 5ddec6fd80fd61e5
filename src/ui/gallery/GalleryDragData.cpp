#include "ui/gallery/GalleryDragData.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

QMimeData *galleryDragMimeData(const QStringList &filePaths, const QStringList &itemIds)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : filePaths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setData(QString::fromLatin1(kGalleryDragMimeType), itemIds.join(QLatin1Char('\n')).toUtf8());
    return data;
}
