#pragma once

#include <map>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include "core/records/JsonFwd.h"

// The JSON value of each kind of field. Absent optional fields are written as null.
namespace JsonWrite {

Json text(const QString &value);
inline Json integer(qint64 value)
{
    return Json(value);
}
inline Json flag(bool value)
{
    return Json(value);
}
// UTC ISO-8601 with milliseconds and "Z"; an invalid time is null.
Json time(const QDateTime &value);
// A byte buffer as an array of numbers.
Json bytes(const QByteArray &value);

template <typename T, typename Write> Json optional(const std::optional<T> &value, Write write)
{
    return value ? Json(write(*value)) : Json(nullptr);
}

template <typename Value, typename Write> Json map(const std::map<QString, Value> &entries, Write write)
{
    Json object = Json::object();
    for (const auto &[key, value] : entries)
        object[key.toStdString()] = write(value);
    return object;
}

} // namespace JsonWrite

// The ISO-8601 text of an instant in UTC: 2024-05-01T12:34:56.789Z.
QString isoUtcText(const QDateTime &value);

// The compact text of a JSON value (UTF-8).
QByteArray jsonBytes(const Json &json);
