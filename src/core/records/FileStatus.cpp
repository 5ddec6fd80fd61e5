#include "core/records/FileStatus.h"

QString fileStatusName(FileStatus status)
{
    switch (status) {
    case FileStatus::queue:
        return QStringLiteral("queue");
    case FileStatus::skipped:
        return QStringLiteral("skipped");
    case FileStatus::sending:
        return QStringLiteral("sending");
    case FileStatus::failed:
        return QStringLiteral("failed");
    case FileStatus::finished:
        return QStringLiteral("finished");
    }
    return QString();
}

QString toText(FileStatus status)
{
    return QStringLiteral("FileStatus.") + fileStatusName(status);
}
