#include "core/platform/MoveWithoutReplacing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace {
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EPERM;
}

MoveOutcome failure(int error, QString *text)
{
    if (text)
        *text = QString::fromLocal8Bit(std::strerror(error));
    if (error == EEXIST)
        return MoveOutcome::destinationTaken;
    return unsupported(error) ? MoveOutcome::unsupported : MoveOutcome::failed;
}
} // namespace

MoveOutcome moveWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::moved;
    if (!unsupported(errno))
        return failure(errno, error);
    // Older or foreign file systems: a hard link is made only where nothing is.
    if (::link(source.constData(), target.constData()) != 0)
        return failure(errno, error);
    ::unlink(source.constData());
    return MoveOutcome::moved;
}
