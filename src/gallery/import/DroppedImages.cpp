#include "gallery/import/DroppedImages.h"

#include <QDir>
#include <QFileInfo>

#include "core/platform/WorkerThread.h"
#include "core/records/FileType.h"

namespace {

bool isInside(const QString &canonicalPath, const QString &canonicalFolder)
{
    return !canonicalFolder.isEmpty()
        && (canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')));
}

bool isImage(const QFileInfo &file)
{
    return file.isFile() && fileTypeFromExtension(file.fileName()) == FileType::image;
}

class DropWalk
{
public:
    explicit DropWalk(const QString &skippedFolder)
        : m_skipped(QFileInfo(skippedFolder).canonicalFilePath())
    { }

    void addDropped(const QString &path)
    {
        const QFileInfo dropped(path);
        if (path.isEmpty() || (dropped.isSymLink() && dropped.isDir()) || skipped(dropped))
            return;
        if (dropped.isDir())
            walk(dropped.absoluteFilePath());
        else if (isImage(dropped))
            m_found.append(dropped.absoluteFilePath());
    }

    const QStringList &found() const { return m_found; }

private:
    bool skipped(const QFileInfo &entry) const { return isInside(entry.canonicalFilePath(), m_skipped); }

    void walk(const QString &root)
    {
        QStringList folders { root };
        while (!folders.isEmpty()) {
            const QDir folder(folders.takeFirst());
            // Without QDir::System no pipe, socket, device or dangling link is listed.
            const QFileInfoList entries = folder.entryInfoList(
                QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
            QStringList subFolders;
            for (const QFileInfo &entry : entries) {
                if (entry.isDir()) {
                    if (!entry.isSymLink() && !skipped(entry))
                        subFolders.append(entry.absoluteFilePath());
                } else if (!entry.fileName().startsWith(QLatin1Char('.')) && isImage(entry)
                    && !skipped(entry)) {
                    m_found.append(entry.absoluteFilePath());
                }
            }
            // Depth first, in name order, so the pictures keep the order the folders show them in.
            folders = subFolders + folders;
        }
    }

    QString m_skipped;
    QStringList m_found;
};

} // namespace

QStringList collectDroppedImages(const QStringList &paths, const QString &skippedFolder)
{
    DropWalk walk(skippedFolder);
    for (const QString &path : paths)
        walk.addDropped(path);
    return walk.found();
}

QCoro::Task<QStringList> findDroppedImages(QStringList paths, QString skippedFolder)
{
    // A named task: GCC 12 mishandles temporaries in a co_await expression whose result owns
    // resources.
    QCoro::Task<QStringList> collecting
        = runOnWorkerThread([paths, skippedFolder] { return collectDroppedImages(paths, skippedFolder); });
    QStringList found = co_await collecting;
    co_return found;
}
