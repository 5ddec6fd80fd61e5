#pragma once

#include <QByteArray>
#include <QString>

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"

// A record's stored and sent form is the compact text of its JSON object. These work for every
// record with toJson(), a static fromJson(const Json &) and a static typeName.

template <typename Record> QByteArray toJsonBytes(const Record &record)
{
    return jsonBytes(record.toJson());
}

template <typename Record> QString toJsonText(const Record &record)
{
    return QString::fromUtf8(toJsonBytes(record));
}

// Throws JsonDecodeError for a text that is not JSON (or not UTF-8) and for a JSON object the
// record cannot be read from.
template <typename Record> Record fromJsonBytes(QByteArrayView text)
{
    return Record::fromJson(parseJsonText(text, Record::typeName));
}

template <typename Record> Record fromJsonText(const QString &text)
{
    return fromJsonBytes<Record>(text.toUtf8());
}
