#include "protocol/transfer/UploadError.h"

UploadError::UploadError(QString code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(std::move(code))
{ }

QString UploadError::message() const
{
    return QString::fromStdString(what());
}
