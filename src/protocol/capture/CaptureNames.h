#pragma once

#include <memory>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class CaptureNames;

// A capture file name held for one capture until the picture is on disk. Releasing it (by
// destruction) lets the name be given out again, which only happens when no file was written.
class CaptureName
{
public:
    CaptureName(CaptureNames &names, QString directory, QString path);
    ~CaptureName();
    CaptureName(const CaptureName &) = delete;
    CaptureName &operator=(const CaptureName &) = delete;

    const QString &path() const { return m_path; }
    // The last segment of the path.
    QString fileName() const;

private:
    CaptureNames &m_names;
    QString m_directory;
    QString m_path;
};

// Gives out the names of capture files: "Screenshot_<local time>.png" in a folder, numbered when
// taken. The free name is found before the host writes the picture, so a name is held from the
// moment it is chosen until the picture is written; two captures in the same second therefore
// never share a file. Lives as long as every name it gave out.
class CaptureNames
{
public:
    // The first free capture name for that time in `directory`. Throws FileSystemError when the
    // folder cannot be made or every candidate is taken.
    std::unique_ptr<CaptureName> reserve(const QString &directory, const QDateTime &localTime);

private:
    friend class CaptureName;
    void release(const QString &directory, const QString &path);

    // Held paths by folder.
    QHash<QString, QSet<QString>> m_held;
};
