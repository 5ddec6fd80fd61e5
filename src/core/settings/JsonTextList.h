#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "core/logging/LogWithError.h"
#include "core/records/JsonDecodeError.h"
#include "core/records/JsonText.h"
#include "core/settings/PreferencesError.h"

// A list of records stored in the preferences as one JSON text per record (the paired devices,
// the gallery).

// The records of the texts that `read` gives, in order; nothing stored is the empty list. The
// lists are written only by this program, so anything else comes from a damaged file: a value
// that is not a list of texts gives the empty list, and a text that is not such a record is
// skipped, each with a WARNING that names `what`; the other records stay.
template <typename Record, typename Read>
QList<Record> readRecordTexts(Read read, LoggerFunction logger, const QString &what)
{
    std::optional<QStringList> texts;
    try {
        texts = read();
    } catch (const PreferenceTypeError &error) {
        logWarning(logger, QStringLiteral("Stored %1 are not a list of texts").arg(what), error);
        return {};
    }
    QList<Record> records;
    if (!texts)
        return records;
    records.reserve(texts->size());
    for (const QString &text : *texts) {
        try {
            records.append(fromJsonText<Record>(text));
        } catch (const JsonDecodeError &error) {
            logWarning(
                logger, QStringLiteral("Skipping one of the stored %1 that cannot be read").arg(what), error);
        }
    }
    return records;
}

template <typename Record> QStringList recordsToJsonTexts(const QList<Record> &records)
{
    QStringList texts;
    texts.reserve(records.size());
    for (const Record &record : records)
        texts.append(toJsonText(record));
    return texts;
}
