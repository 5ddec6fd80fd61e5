#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include "core/records/GalleryItem.h"

class GalleryTileCache;

// Serves the gallery grid's tiles as image://gallery-tile/<id>/<version>/<file name>: each picture
// decoded at the size of its tile, so that it covers the square (the tile crops it), on worker
// threads, never larger than the file. The newest request is decoded first, since it is the one
// in view while the grid scrolls; a request the grid dropped before its turn is never decoded.
// Decoded tiles are kept, within a bounded budget, so scrolling back shows them at once. The id
// and version are in the address, so an edited picture reloads.
class GalleryTileImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr char providerId[] = "gallery-tile";

    explicit GalleryTileImageProvider(QString galleryDir);
    ~GalleryTileImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The address of an item's tile.
    static QUrl imageUrl(const GalleryItem &item);

private:
    // The file an address names inside the gallery folder; nothing for one that leads elsewhere.
    std::optional<QString> filePathOf(const QString &id) const;

    const QString m_galleryDir;
    std::shared_ptr<GalleryTileCache> m_cache;
    std::atomic<int> m_nextPriority { 0 };
    QThreadPool m_pool;
};
