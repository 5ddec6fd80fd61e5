#include "gallery/store/GalleryNotifier.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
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
    QList<GalleryItem> batch;
    for (const QString &path : paths) {
        try {
            const QString baseName
                = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')).last();
            if (baseName.isEmpty() || !QFileInfo(path).isFile())
                continue;
            const QString target = uniqueFilePath(galleryDir, baseName);
            moveOrCopyFile(path, target, move);
            batch.append(GalleryItem::create(QFileInfo(target).fileName(), now));
        } catch (const std::exception &error) {
            // Skipped without a notice: the caller counts what was added.
            logWarning(lcFileSaver, QStringLiteral("Could not import %1").arg(path), error);
        }
    }
    if (batch.isEmpty())
        co_return 0;
    const int added = int(batch.size());
    commit(batch + m_state);
    co_return added;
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
    QStringList files;
    for (const GalleryItem &item : m_state) {
        if (predicate(item))
            files.append(itemPath(item));
        else
            remaining.append(item);
    }
    if (files.isEmpty())
        co_return;
    // Stored before any file goes, so a failed write deletes nothing.
    persistGalleryItems(*m_store, remaining);
    for (const QString &file : files)
        QFile::remove(file);
    if (remaining != m_state) {
        m_state = std::move(remaining);
        Q_EMIT stateChanged();
    }
}
