#include "gallery/store/GalleryFiles.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>

#include "core/logging/Loggers.h"
#include "core/settings/JsonTextList.h"
#include "core/settings/PreferencesStore.h"
#include "gallery/store/FileNaming.h"
#include "gallery/store/FileSystemError.h"

QList<GalleryItem> readGalleryItems(const PreferencesStore &store)
{
    return readRecordTexts<GalleryItem>(
        [&] { return store.galleryItems(); }, lcInit, QStringLiteral("gallery items"));
}

void persistGalleryItems(PreferencesStore &store, const QList<GalleryItem> &items)
{
    store.setGalleryItems(recordsToJsonTexts(items));
}

QString galleryItemPath(const QString &galleryDir, const GalleryItem &item)
{
    return QDir(galleryDir).filePath(item.fileName);
}

void moveOrCopyFile(const QString &source, const QString &target, bool move)
{
    if (isPathTaken(target))
        throw FileSystemError(QStringLiteral("%1 exists already").arg(target), target);
    if (move) {
        // QFile::rename would copy and then delete the source by itself; a source on another
        // file system is to stay where it is, so the rename is asked of the system alone.
        std::error_code error;
        std::filesystem::rename(
            QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
        if (!error)
            return;
    }
    QFile file(source);
    if (!file.copy(target))
        throw FileSystemError(
            QStringLiteral("Could not copy %1 to %2: %3").arg(source, target, file.errorString()), target);
}
