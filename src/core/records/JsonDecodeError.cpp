#include "core/records/JsonDecodeError.h"

namespace {

std::string describe(const QString &recordType, const QString &field, const QString &reason)
{
    const QString where = field.isEmpty() ? recordType : recordType + QLatin1Char('.') + field;
    return QStringLiteral("Cannot read %1: %2").arg(where, reason).toStdString();
}

} // namespace

JsonDecodeError::JsonDecodeError(const QString &recordType, const QString &field, const QString &reason)
    : std::runtime_error(describe(recordType, field, reason))
    , m_recordType(recordType)
    , m_field(field)
    , m_reason(reason)
{ }
