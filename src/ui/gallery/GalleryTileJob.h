#pragma once

#include <atomic>
#include <memory>

#include <QImage>
#include <QObject>
#include <QRunnable>
#include <QSize>
#include <QString>

class GalleryTileCache;

// Decodes one tile on a worker of the tile pool: the picture scaled so that it covers the requested
// size, decoded that small where the format allows, kept in the cache, and handed over by
// decoded(), which reaches the response on its own thread.
class GalleryTileJob : public QObject, public QRunnable
{
    Q_OBJECT

public:
    GalleryTileJob(QString path, QString key, QSize requested, std::shared_ptr<GalleryTileCache> cache,
        std::shared_ptr<std::atomic<bool>> cancelled);

    void run() override;

    // The picture scaled to cover `requested` (keeping its proportions); the whole picture for an
    // empty request; a null image and the reader's error when the file holds no picture.
    static QImage decodeCovering(const QString &path, const QSize &requested, QString *error);

Q_SIGNALS:
    void decoded(const QImage &image, const QString &error);

private:
    QString m_path;
    QString m_key;
    QSize m_requested;
    std::shared_ptr<GalleryTileCache> m_cache;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
