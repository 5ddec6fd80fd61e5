#include "gallery/store/FileNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "gallery/store/FileSystemError.h"

QString timestampedFileName(
    const QString &prefix, const QString &extension, const std::optional<QDateTime> &time)
{
    const QDateTime local = time ? time->toLocalTime() : QDateTime::currentDateTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    return QStringLiteral("%1_%2-%3-%4_%5.%6.%7.%8")
        .arg(prefix)
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(clock.hour(), 2, 10, QLatin1Char('0'))
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.second(), 2, 10, QLatin1Char('0'))
        .arg(extension);
}

QString numberedFileName(const QString &name, int n)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*)(?:-(\\d+))$"));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (const QRegularExpressionMatch match = numbered.match(base); match.hasMatch())
        base = match.captured(1);
    QString result = base + QLatin1Char('-') + QString::number(n);
    if (!extension.isEmpty())
        result += QLatin1Char('.') + extension;
    return result;
}

QString candidateFileName(const QString &name, int n)
{
    return n == 1 ? name : numberedFileName(name, n);
}

namespace {
// The longest start of `text` whose UTF-8 takes at most `maxBytes`; a surrogate pair stays whole.
QString utf8Prefix(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair
            = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        bytes += QStringView(text).mid(end, length).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end += length;
    }
    return text.left(end);
}
} // namespace

QString fitFileName(const QString &name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    const qsizetype extensionBytes = extension.toUtf8().size();
    if (extension.isEmpty() || extensionBytes > maxBytes / 2)
        return utf8Prefix(name, maxBytes);
    return utf8Prefix(name.left(dot), maxBytes - extensionBytes) + extension;
}

QString fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

void ensureDirectory(const QString &directory)
{
    if (!QDir().mkpath(directory))
        throw FileSystemError(QStringLiteral("Could not create the folder %1").arg(directory), directory);
}

bool isPathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString uniqueFilePath(const QString &directory, const QString &name, const QSet<QString> &heldPaths)
{
    ensureDirectory(directory);
    const QDir folder(directory);
    for (int n = 1; n <= kMaxNameCandidates; ++n) {
        const QString candidate = folder.filePath(candidateFileName(name, n));
        if (!heldPaths.contains(candidate) && !isPathTaken(candidate))
            return candidate;
    }
    throw FileSystemError(
        QStringLiteral("Could not find an available file name after %1 attempts").arg(kMaxNameCandidates),
        folder.filePath(name));
}
