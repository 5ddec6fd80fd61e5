#include "protocol/capture/CapturedPictures.h"

QList<GalleryItem> capturedPictures(
    const QList<GalleryItem> &gallery, const std::optional<QString> &fingerprint)
{
    QList<GalleryItem> pictures;
    for (const GalleryItem &item : gallery) {
        if (!item.whenDeleted && item.fingerprint == fingerprint)
            pictures.append(item);
    }
    return pictures;
}
