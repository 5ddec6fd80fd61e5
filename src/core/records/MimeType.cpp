#include "core/records/MimeType.h"

#include <QMimeDatabase>

QString mimeTypeOf(const QString &fileName)
{
    const qsizetype point = fileName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = point >= 0 && point < fileName.size() - 1;
    const QString extension = (hasExtension ? fileName.mid(point + 1) : fileName).toLower();
    // Only the extension decides: a bare name like "x" plus it keeps the lookup away from
    // directory parts and from globs that match whole names.
    const QMimeDatabase database;
    const QMimeType type
        = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}
