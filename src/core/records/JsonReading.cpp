#include "core/records/JsonReading.h"

#include <cmath>
#include <limits>

#include <QLocale>

namespace {

QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// 2^63 as a double: every finite double below it (and at least -2^63) fits a qint64.
constexpr double kInt64Bound = 9223372036854775808.0;

qint64 roundToInteger(double number)
{
    if (!std::isfinite(number))
        throw JsonValueError(QStringLiteral("not a finite number"));
    const double rounded = std::round(number); // halves away from zero
    if (rounded >= kInt64Bound || rounded < -kInt64Bound)
        throw JsonValueError(QStringLiteral("number out of range"));
    return qint64(rounded);
}

qint64 fromUnsigned(std::uint64_t number)
{
    if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw JsonValueError(QStringLiteral("number out of range"));
    return qint64(number);
}

qint64 integerFromText(const QString &raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok, 10);
    if (ok)
        return whole;
    static const QLocale plainNumbers = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return locale;
    }();
    const double number = plainNumbers.toDouble(text, &ok);
    if (!ok)
        throw JsonValueError(QStringLiteral("\"%1\" is not a number").arg(raw));
    return roundToInteger(number);
}

} // namespace

JsonValueError::JsonValueError(const QString &reason)
    : std::runtime_error(reason.toStdString())
{ }

namespace JsonValue {

QString text(const Json &value)
{
    if (value.is_string())
        return fromStd(value.get_ref<const std::string &>());
    return fromStd(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

qint64 integer(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned:
        return fromUnsigned(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return roundToInteger(value.get<double>());
    case Json::value_t::string:
        return integerFromText(text(value));
    default:
        throw JsonValueError(QStringLiteral("expected a number"));
    }
}

bool flag(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return value.get_ref<const std::string &>() == "true";
    default:
        return false;
    }
}

QDateTime time(const Json &value)
{
    if (value.is_string()) {
        const QString text = fromStd(value.get_ref<const std::string &>());
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            throw JsonValueError(QStringLiteral("\"%1\" is not an ISO-8601 time").arg(text));
        return parsed.toUTC();
    }
    if (value.is_number()) {
        const qint64 milliseconds = value.is_number_float() ? roundToInteger(value.get<double>())
            : value.is_number_unsigned()                    ? fromUnsigned(value.get<std::uint64_t>())
                                                            : value.get<std::int64_t>();
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
        if (!instant.isValid())
            throw JsonValueError(QStringLiteral("time out of range"));
        return instant;
    }
    throw JsonValueError(QStringLiteral("expected an ISO-8601 text or milliseconds"));
}

QByteArray bytes(const Json &value)
{
    if (!value.is_array())
        throw JsonValueError(QStringLiteral("expected a JSON array of bytes"));
    QByteArray result;
    result.reserve(qsizetype(value.size()));
    for (const Json &item : value) {
        const qint64 byte = integer(item);
        if (byte < 0 || byte > 255)
            throw JsonValueError(QStringLiteral("%1 is not a byte").arg(byte));
        result.append(char(byte));
    }
    return result;
}

std::optional<QString> enumName(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromStd(value.get_ref<const std::string &>());
}

QString strictText(const Json &value)
{
    if (!value.is_string())
        throw JsonValueError(QStringLiteral("expected a JSON string"));
    return fromStd(value.get_ref<const std::string &>());
}

qint64 strictInteger(const Json &value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned())
        return fromUnsigned(value.get<std::uint64_t>());
    throw JsonValueError(QStringLiteral("expected a JSON integer"));
}

} // namespace JsonValue

JsonObjectReader::JsonObjectReader(const Json &json, const char *recordType, TypeKey typeKey)
    : m_json(json)
    , m_recordType(QString::fromLatin1(recordType))
{
    if (!json.is_object())
        fail(QString(), QStringLiteral("expected a JSON object"));
    if (typeKey == TypeKey::Checked) {
        const auto type = json.find("__type");
        if (type != json.end() && !(type->is_string() && type->get_ref<const std::string &>() == recordType))
            fail(QStringLiteral("__type"), QStringLiteral("the object is not a %1").arg(m_recordType));
    }
}

const Json *JsonObjectReader::find(const char *key) const
{
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null())
        return nullptr;
    return &*it;
}

void JsonObjectReader::fail(const QString &field, const QString &reason) const
{
    throw JsonDecodeError(m_recordType, field, reason);
}

Json parseJsonText(QByteArrayView text, const char *recordType)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception &error) {
        throw JsonDecodeError(QString::fromLatin1(recordType), QString(),
            QStringLiteral("invalid JSON text (%1)").arg(QString::fromUtf8(error.what())));
    }
}
