#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include "core/records/JsonDecodeError.h"
#include "core/records/JsonFwd.h"

// Thrown by the value readers when a JSON value has a shape the field cannot take.
// JsonObjectReader turns it into a JsonDecodeError that names the record and the field.
class JsonValueError : public std::runtime_error
{
public:
    explicit JsonValueError(const QString &reason);
};

// Lenient readers of plain values: peers and older stores write numbers as text and the other
// way round, so these accept what can be understood without guessing.
namespace JsonValue {

// Any JSON value as text: strings as they are, numbers and flags as they are written in JSON.
QString text(const Json &value);
// A number rounded to the nearest whole number, or a string that holds such a number.
qint64 integer(const Json &value);
// True for a non-zero number and for a value whose text is exactly "true".
bool flag(const Json &value);
// ISO-8601 text (with "Z" or an offset it is absolute, without one it is local time), or a
// number of milliseconds since 1970-01-01T00:00:00Z. The result is in UTC.
QDateTime time(const Json &value);
// An array of numbers 0 to 255.
QByteArray bytes(const Json &value);
// The text of an enumeration value, or nothing when the value is not text.
std::optional<QString> enumName(const Json &value);
// Strict forms for bodies that must not be guessed at.
QString strictText(const Json &value);
qint64 strictInteger(const Json &value);

} // namespace JsonValue

// Reads the keys of one record's JSON object. A missing key and a null value mean the same;
// unknown keys are ignored.
class JsonObjectReader
{
public:
    enum class TypeKey { Checked, Ignored };

    // Fails unless `json` is an object; with TypeKey::Checked an object that carries "__type"
    // must name `recordType` in it.
    JsonObjectReader(const Json &json, const char *recordType, TypeKey typeKey = TypeKey::Checked);

    // The value of a key, or nullptr when it is missing or null.
    const Json *find(const char *key) const;
    bool has(const char *key) const { return find(key) != nullptr; }

    [[noreturn]] void fail(const QString &field, const QString &reason) const;

    template <typename Read> auto required(const char *key, Read read) const
    {
        const Json *value = find(key);
        if (!value)
            fail(QString::fromLatin1(key), QStringLiteral("required field is missing"));
        return convert(key, *value, read);
    }

    template <typename Read>
    auto optional(const char *key, Read read) const -> std::optional<decltype(read(std::declval<Json>()))>
    {
        const Json *value = find(key);
        if (!value)
            return std::nullopt;
        return convert(key, *value, read);
    }

    template <typename Read, typename T> T orDefault(const char *key, Read read, T fallback) const
    {
        const Json *value = find(key);
        return value ? T(convert(key, *value, read)) : fallback;
    }

    QString text(const char *key) const { return required(key, JsonValue::text); }
    std::optional<QString> optionalText(const char *key) const { return optional(key, JsonValue::text); }
    qint64 integer(const char *key) const { return required(key, JsonValue::integer); }
    std::optional<qint64> optionalInteger(const char *key) const { return optional(key, JsonValue::integer); }
    qint64 integerOr(const char *key, qint64 fallback) const
    {
        return orDefault(key, JsonValue::integer, fallback);
    }
    std::optional<bool> optionalFlag(const char *key) const { return optional(key, JsonValue::flag); }
    bool flagOr(const char *key, bool fallback) const { return orDefault(key, JsonValue::flag, fallback); }
    QDateTime time(const char *key) const { return required(key, JsonValue::time); }
    std::optional<QDateTime> optionalTime(const char *key) const { return optional(key, JsonValue::time); }
    std::optional<QByteArray> optionalBytes(const char *key) const { return optional(key, JsonValue::bytes); }

    // Enumerations read by exact value name; a value that is not text, or names no value,
    // gives the fallback. Missing or null is still missing.
    template <typename E>
    E enumeration(const char *key, std::optional<E> (*fromName)(const QString &), E fallback) const
    {
        return required(key, enumReader(fromName, fallback));
    }
    template <typename E>
    std::optional<E> optionalEnumeration(
        const char *key, std::optional<E> (*fromName)(const QString &), E fallback) const
    {
        return optional(key, enumReader(fromName, fallback));
    }

    template <typename Record> Record record(const char *key) const
    {
        return required(key, [](const Json &value) { return Record::fromJson(value); });
    }

    // A JSON object whose values are each read by `read`; the keys are the map's keys.
    template <typename Read> auto map(const char *key, Read read) const
    {
        using Value = decltype(read(std::declval<Json>()));
        const Json *object = find(key);
        if (!object)
            fail(QString::fromLatin1(key), QStringLiteral("required field is missing"));
        if (!object->is_object())
            fail(QString::fromLatin1(key), QStringLiteral("expected a JSON object"));
        std::map<QString, Value> result;
        for (auto it = object->begin(); it != object->end(); ++it) {
            const QString entry = QString::fromUtf8(it.key().data(), qsizetype(it.key().size()));
            result.insert_or_assign(entry, convert(key, entry, it.value(), read));
        }
        return result;
    }

private:
    template <typename E> static auto enumReader(std::optional<E> (*fromName)(const QString &), E fallback)
    {
        return [fromName, fallback](const Json &value) {
            const std::optional<QString> name = JsonValue::enumName(value);
            return (name ? fromName(*name) : std::nullopt).value_or(fallback);
        };
    }

    template <typename Read>
    auto convert(const char *key, const Json &value, Read read) const -> decltype(read(value))
    {
        return convert(key, QString(), value, read);
    }

    template <typename Read>
    auto convert(const char *key, const QString &entry, const Json &value, Read read) const
        -> decltype(read(value))
    {
        QString field = QString::fromLatin1(key);
        if (!entry.isEmpty())
            field += QLatin1Char('.') + entry;
        try {
            return read(value);
        } catch (const JsonValueError &error) {
            fail(field, QString::fromUtf8(error.what()));
        } catch (const JsonDecodeError &nested) {
            // A nested record failed: keep its own record type in the reason, the path in the field.
            fail(nested.field().isEmpty() ? field : field + QLatin1Char('.') + nested.field(),
                nested.recordType() + QStringLiteral(": ") + nested.reason());
        }
    }

    const Json &m_json;
    QString m_recordType;
};

// Parses one JSON text (strict UTF-8) for a record of `recordType`; failures name that type.
Json parseJsonText(QByteArrayView text, const char *recordType);
