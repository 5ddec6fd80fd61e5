#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/records/GalleryItem.h"

class PreferencesStore;

// The gallery list as stored under "gallery_items": one JSON text per item, in list order.
// An absent key is the empty gallery. A stored text that is not an item is skipped with a
// WARNING: the key is written only by this program, so such a text comes from a damaged file,
// and the other pictures stay listed.
QList<GalleryItem> readGalleryItems(const PreferencesStore &store);

// Writes the whole list; throws PreferencesError when the store cannot be written.
void persistGalleryItems(PreferencesStore &store, const QList<GalleryItem> &items);

// The file of an item: the gallery folder joined with its fileName.
QString galleryItemPath(const QString &galleryDir, const GalleryItem &item);

// The file of an item when it lies inside the gallery folder, for deleting it: nothing when the
// stored fileName is absolute, climbs out with "..", or leads through a linked folder to a place
// outside the gallery, so that a damaged or hand-edited list never gets a file elsewhere deleted.
// A fileName that names a link gives the link itself, which removing takes away alone.
std::optional<QString> galleryItemFileInside(const QString &galleryDir, const GalleryItem &item);

// Copies or moves each regular file of `paths` into `galleryDir` under the first free name of its
// base name, in the given order, and returns the names it took there. A path that is no regular
// file, or whose copy fails, is skipped with a WARNING; a name another writer takes meanwhile makes
// it try the next free one. Blocking: the gallery runs it on a worker thread.
QStringList placeFilesInGallery(const QStringList &paths, const QString &galleryDir, bool move);

// Copies `source` to `target`, or with `move` renames it there; a rename the file system
// refuses (another file system, for one) copies instead and leaves the source in place. Never
// overwrites: throws FileSystemError when the target exists or the copy fails.
void moveOrCopyFile(const QString &source, const QString &target, bool move);
