#pragma once

#include <stdexcept>

#include <QString>

// A file operation failed; path() names the file or folder it was about.
class FileSystemError : public std::runtime_error
{
public:
    FileSystemError(const QString &message, QString path)
        : std::runtime_error(message.toStdString())
        , m_path(std::move(path))
    { }

    QString message() const { return QString::fromStdString(what()); }
    QString path() const { return m_path; }

private:
    QString m_path;
};
