#pragma once

#include <QString>

// Text from a peer (a device name, a record's text form) made fit for one log line: every
// line break becomes a blank, so a peer cannot forge lines of its own.
QString logSafe(QString text);

template <typename Record>
requires requires(const Record &record)
{
    record.toString();
}
QString logSafe(const Record &record)
{
    return logSafe(record.toString());
}
