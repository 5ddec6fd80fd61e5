#pragma once

#include <QString>

// Removes what is at `path`: a folder with everything in it, a file, or a symbolic link. Links are
// removed themselves and never followed, neither at `path` nor anywhere below it, so nothing
// outside the tree is touched. True when nothing is left at `path` (also when nothing was there);
// false when something could not be removed, with the system's text of the first failure in
// `error`. What could be removed is gone either way.
bool removeWithoutFollowingLinks(const QString &path, QString *error = nullptr);
