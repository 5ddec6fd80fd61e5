#include "gallery/store/GalleryNotifier.h"

#include <algorithm>

#include <QFile>

#include "core/logging/Loggers.h"
#include "core/platform/WorkerThread.h"
#include "core/settings/PreferencesStore.h"
#include "gallery/store/FileNaming.h"
#include "gallery/store/GalleryFiles.h"

GalleryNotifier::GalleryNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_state(readGalleryItems(*m_store))
{ }

QString GalleryNotifier::galleryDir() const
{
    return m_store->galleryDir();
}

QString GalleryNotifier::itemPath(const GalleryItem &item) const
{
    return galleryItemPath(galleryDir(), item);
}

void GalleryNotifier::commit(QList<GalleryItem> items)
{
    persistGalleryItems(*m_store, items);
    if (items == m_state)
        return;
    m_state = std::move(items);
    Q_EMIT stateChanged();
}

QCoro::Task<void> GalleryNotifier::addOrReplaceGalleryItem(GalleryItem item)
{
    QList<GalleryItem> items = m_state;
    const auto found = std::find_if(
        items.begin(), items.end(), [&](const GalleryItem &existing) { return existing.id == item.id; });
    if (found == items.end())
        items.prepend(std::move(item));
    else
        *found = std::move(item);
    commit(std::move(items));
    co_return;
}

QCoro::Task<int> GalleryNotifier::importGalleryImages(QStringList paths, QString galleryDir, bool move)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const LifetimeWatch alive = m_lifetime.watch();
    // A named task: GCC 12 mishandles temporaries in a co_await expression whose result owns
    // resources.
    QCoro::Task<QStringList> placing = runOnWorkerThread(
        [paths, galleryDir, move] { return placeFilesInGallery(paths, galleryDir, move); });
    const QStringList placed = co_await placing;
    if (!alive || placed.isEmpty())
        co_return 0;
    QList<GalleryItem> batch;
    for (const QString &fileName : placed)
        batch.append(GalleryItem::create(fileName, now));
    commit(batch + m_state);
    co_return int(batch.size());
}

QCoro::Task<void> GalleryNotifier::setGalleryItemsDeleted(
    Predicate predicate, std::optional<QDateTime> whenDeleted)
{
    QList<GalleryItem> items = m_state;
    bool matched = false;
    for (GalleryItem &item : items) {
        if (!predicate(item))
            continue;
        matched = true;
        item = item.copyWith({ .whenDeleted = whenDeleted });
    }
    if (matched)
        commit(std::move(items));
    co_return;
}

QCoro::Task<void> GalleryNotifier::deleteGalleryItems(Predicate predicate)
{
    QList<GalleryItem> remaining;
    QList<GalleryItem> removed;
    for (const GalleryItem &item : m_state) {
        if (predicate(item))
            removed.append(item);
        else
            remaining.append(item);
    }
    if (removed.isEmpty())
        co_return;
    // Stored before any file goes, so a failed write deletes nothing.
    persistGalleryItems(*m_store, remaining);
    const QString folder = galleryDir();
    for (const GalleryItem &item : removed) {
        if (!isPathTaken(galleryItemPath(folder, item)))
            continue;
        if (const std::optional<QString> file = galleryItemFileInside(folder, item))
            QFile::remove(*file);
        else
            qCWarning(lcFileSaver).noquote()
                << QStringLiteral("Not deleting %1: it is not inside the gallery folder").arg(item.fileName);
    }
    if (remaining != m_state) {
        m_state = std::move(remaining);
        Q_EMIT stateChanged();
    }
}
