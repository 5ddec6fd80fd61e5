#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include "core/async/Lifetime.h"
#include "core/records/GalleryItem.h"

class PreferencesStore;

// Holder of the gallery list (newest first) and owner of the picture files in the gallery
// folder. The list changes only through the four actions; each computes its new list from the
// list the previous one left, stores it under "gallery_items", and only then makes it the state,
// so the store and the state agree after every action. A failed write fails the action and
// leaves the state (and, for a delete, the files) as they were.
//
// Add, trash and delete hold no co_await: the store writes synchronously and their file work is
// done in the same turn, so each runs to its end before its task is first returned to the caller,
// in the order they were called. An import copies on a worker thread (a large drop would freeze
// the window, the server and transfers) and reads the list only once its files are in place, so
// the actions that ran meanwhile keep their changes.
class GalleryNotifier : public QObject
{
    Q_OBJECT

public:
    using Predicate = std::function<bool(const GalleryItem &)>;

    explicit GalleryNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent = nullptr);

    const QList<GalleryItem> &state() const { return m_state; }
    // The gallery folder, fixed for the life of the process.
    QString galleryDir() const;
    // The file of an item in the gallery folder.
    QString itemPath(const GalleryItem &item) const;

    // Replaces the item with the same id in place, else puts it first.
    QCoro::Task<void> addOrReplaceGalleryItem(GalleryItem item);
    // Copies (or moves) each regular file into `galleryDir` under the first free name of its base
    // name, off the event loop, and puts one new item per file first, in the given order, all with
    // one time stamp. A path that fails is skipped. Returns the number of items added; writes
    // nothing when none was.
    QCoro::Task<int> importGalleryImages(QStringList paths, QString galleryDir, bool move = false);
    // Sets whenDeleted on every matching item (a time moves to the trash, none restores).
    // Writes nothing when no item matches.
    QCoro::Task<void> setGalleryItemsDeleted(Predicate predicate, std::optional<QDateTime> whenDeleted);
    // Removes every matching item, then deletes its file (a file that cannot be deleted stays, and
    // one that does not lie inside the gallery folder is never touched); the state changes after
    // the files are gone. Writes nothing when no item matches.
    QCoro::Task<void> deleteGalleryItems(Predicate predicate);

Q_SIGNALS:
    void stateChanged();

private:
    void commit(QList<GalleryItem> items);

    std::shared_ptr<PreferencesStore> m_store;
    QList<GalleryItem> m_state;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
