#pragma once

#include <optional>

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

// Decoded tiles by address and size, within a budget of what a few screens of tiles take; shared by
// the workers that decode them.
class GalleryTileCache
{
public:
    static constexpr qsizetype kBudgetKiB = 64 * 1024;

    GalleryTileCache();

    std::optional<QImage> find(const QString &key);
    void keep(const QString &key, const QImage &image);

private:
    QMutex m_mutex;
    QCache<QString, QImage> m_images;
};
