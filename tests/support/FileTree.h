#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file below `root`, hidden ones included, relative to it and sorted: what a test expects
// a folder to hold, and nothing else.
inline QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}
