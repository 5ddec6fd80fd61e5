#pragma once

#include <stdexcept>

#include <QString>

// An upload failed for a reason the sender is told by its code ("WRITE_FAILED",
// "SIZE_MISMATCH", ...).
class UploadError : public std::runtime_error
{
public:
    UploadError(QString code, const QString &message);

    QString code() const { return m_code; }
    QString message() const;

private:
    QString m_code;
};
