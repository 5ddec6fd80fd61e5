#pragma once

#include <stdexcept>

#include <QString>

// An upload failed for a reason the sender is told by its code ("WRITE_FAILED",
// "SIZE_MISMATCH", ...).
class UploadError : public std::runtime_error
{
public:
    UploadError(QString code, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
    { }

    QString code() const { return m_code; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString m_code;
};

// The session of an upload stopped sending while the file was written.
class UploadCanceled : public std::runtime_error
{
public:
    UploadCanceled()
        : std::runtime_error("File save canceled")
    { }
};
