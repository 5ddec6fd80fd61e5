#include "ImageFileInfo.h"

#include <cmath>

#include <QFileInfo>
#include <QImageReader>

QString formatFileSize(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return QString::number(std::llround(double(bytes) / kib)) + QStringLiteral(" KB");
    if (bytes >= gib)
        return QString::number(double(bytes) / gib, 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(bytes) / mib, 'f', 1) + QStringLiteral(" MB");
}

QString imageInfoText(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    const QSize size = QImageReader(path).size();
    if (!size.isValid())
        return {};
    return QStringLiteral("%1x%2 (%3)").arg(size.width()).arg(size.height()).arg(formatFileSize(file.size()));
}
