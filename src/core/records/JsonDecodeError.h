#pragma once

#include <stdexcept>

#include <QString>

// A record could not be read from its JSON form. It names the record type and the field (a
// dotted path for nested records and map entries; empty when the whole text or object is wrong).
class JsonDecodeError : public std::runtime_error
{
public:
    JsonDecodeError(const QString &recordType, const QString &field, const QString &reason);

    QString recordType() const { return m_recordType; }
    QString field() const { return m_field; }
    QString reason() const { return m_reason; }

private:
    QString m_recordType;
    QString m_field;
    QString m_reason;
};
