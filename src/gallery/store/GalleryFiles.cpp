#include "gallery/store/GalleryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/MoveWithoutReplacing.h"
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

std::optional<QString> galleryItemFileInside(const QString &galleryDir, const GalleryItem &item)
{
    const QString &name = item.fileName;
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return std::nullopt;
    for (const QString &segment : name.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return std::nullopt;
    }
    const QString path = galleryItemPath(galleryDir, item);
    // The folder the file sits in, with every link resolved, must be the gallery or one of its
    // folders; the file's own name is not resolved, so a link there is removed, not its target.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    const QString gallery = QFileInfo(galleryDir).canonicalFilePath();
    if (folder.isEmpty() || gallery.isEmpty())
        return std::nullopt;
    if (folder != gallery && !folder.startsWith(gallery + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

namespace {

// How often a file is offered the next free name when others keep taking the one it was given.
constexpr int kPlacementAttempts = 20;

QString placeFile(const QString &path, const QString &baseName, const QString &galleryDir, bool move)
{
    for (int attempt = 1;; ++attempt) {
        const QString target = uniqueFilePath(galleryDir, baseName);
        try {
            moveOrCopyFile(path, target, move);
            return QFileInfo(target).fileName();
        } catch (const FileSystemError &) {
            // A received picture or a capture may have taken the name since it was found free.
            if (attempt >= kPlacementAttempts || !isPathTaken(target) || !QFileInfo(path).isFile())
                throw;
        }
    }
}

} // namespace

QStringList placeFilesInGallery(const QStringList &paths, const QString &galleryDir, bool move)
{
    QStringList placed;
    for (const QString &path : paths) {
        try {
            const QString baseName
                = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')).last();
            // A pipe or a device would hold the copy up for good; a folder is no picture.
            if (baseName.isEmpty() || !QFileInfo(path).isFile())
                throw FileSystemError(QStringLiteral("%1 is not a regular file").arg(path), path);
            placed.append(placeFile(path, baseName, galleryDir, move));
        } catch (const std::exception &error) {
            // Skipped without a notice: the caller counts what was added.
            logWarning(lcFileSaver, QStringLiteral("Could not import %1").arg(path), error);
        }
    }
    return placed;
}

void moveOrCopyFile(const QString &source, const QString &target, bool move)
{
    if (isPathTaken(target))
        throw FileSystemError(QStringLiteral("%1 exists already").arg(target), target);
    if (move) {
        // QFile::rename would copy and then delete the source by itself; a source on another
        // file system is to stay where it is, so the rename is asked of the system alone, and in
        // a form that never replaces a file that took the name meanwhile.
        switch (moveWithoutReplacing(source, target)) {
        case MoveOutcome::moved:
            return;
        case MoveOutcome::destinationTaken:
            throw FileSystemError(QStringLiteral("%1 exists already").arg(target), target);
        case MoveOutcome::unsupported:
        case MoveOutcome::failed:
            break;
        }
    }
    QFile file(source);
    if (!file.copy(target))
        throw FileSystemError(
            QStringLiteral("Could not copy %1 to %2: %3").arg(source, target, file.errorString()), target);
}
