#include "core/records/PeerText.h"

#include "core/logging/LogSafe.h"

// A line on screen breaks where a log line does, so both fold the same characters.
QString singleLine(QString text)
{
    return logSafe(std::move(text));
}

QString shownName(const FavoriteDevice &record)
{
    return singleLine(record.editedAlias.value_or(record.alias));
}
