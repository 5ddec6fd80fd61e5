#include "gallery/store/GalleryFiles.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/records/JsonDecodeError.h"
#include "core/records/JsonText.h"
#include "core/settings/PreferencesError.h"
#include "core/settings/PreferencesStore.h"
#include "gallery/store/FileSystemError.h"

QList<GalleryItem> readGalleryItems(const PreferencesStore &store)
{
    std::optional<QStringList> texts;
    try {
        texts = store.galleryItems();
    } catch (const PreferenceTypeError &error) {
        logWarning(lcInit, QStringLiteral("Stored gallery items are not a list of texts"), error);
        return {};
    }
    QList<GalleryItem> items;
    if (!texts)
        return items;
    items.reserve(texts->size());
    for (const QString &text : *texts) {
        try {
            items.append(fromJsonText<GalleryItem>(text));
        } catch (const JsonDecodeError &error) {
            logWarning(lcInit, QStringLiteral("Skipping a stored gallery item that cannot be read"), error);
        }
    }
    return items;
}

void persistGalleryItems(PreferencesStore &store, const QList<GalleryItem> &items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const GalleryItem &item : items)
        texts.append(toJsonText(item));
    store.setGalleryItems(texts);
}

QString galleryItemPath(const QString &galleryDir, const GalleryItem &item)
{
    return QDir(galleryDir).filePath(item.fileName);
}

void moveOrCopyFile(const QString &source, const QString &target, bool move)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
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
