#pragma once

#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

#include "core/records/GalleryItem.h"

// Serves the gallery's pictures to QML as image://gallery/<id>/<version>/<file name>. The id and
// version are part of the address, so an edited picture (its version raised) is a new address and
// never comes out of the image cache stale. Pictures are decoded in a loader thread at the size the
// Image asks for (sourceSize, aspect kept), never larger than the file.
class GalleryImageProvider : public QQuickImageProvider
{
public:
    static constexpr char providerId[] = "gallery";

    explicit GalleryImageProvider(QString galleryDir);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The address of an item's picture.
    static QUrl imageUrl(const GalleryItem &item);
    // The file an address names inside the gallery folder; empty for an address that does not
    // name a plain file name there (a path, "..").
    static QString fileNameOf(const QString &id);

private:
    const QString m_galleryDir;
};
