#include "core/platform/RemoveWithoutFollowingLinks.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// nftw() takes a plain function, so the first failure of a walk is kept here; walks run on the
// event loop's thread only.
thread_local int t_firstError = 0;

int removeEntry(const char *path, const struct stat *, int kind, struct FTW *)
{
    // FTW_PHYS reports a link as a link (FTW_SL), whatever it points to, and never enters it; a
    // folder comes after its contents (FTW_DEPTH), so it is empty by then unless a removal failed.
    const int result = kind == FTW_DP || kind == FTW_DNR ? ::rmdir(path) : ::unlink(path);
    if (result != 0 && errno != ENOENT && t_firstError == 0)
        t_firstError = errno;
    // Go on: everything that can go should go, also after one failure.
    return 0;
}

} // namespace

bool removeWithoutFollowingLinks(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    t_firstError = 0;
    // Up to 32 open folders at a time; deeper trees are walked all the same, only slower.
    if (::nftw(native.constData(), &removeEntry, 32, FTW_PHYS | FTW_DEPTH) != 0 && t_firstError == 0)
        t_firstError = errno;
    if (t_firstError != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(t_firstError));
        return false;
    }
    return true;
}
