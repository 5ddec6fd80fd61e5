#include "core/logging/LogSafe.h"

#include "core/records/PeerText.h"

QString logSafe(QString text)
{
    return singleLine(std::move(text));
}
