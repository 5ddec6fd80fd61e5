#include "core/records/LogEntry.h"

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

Json LogEntry::toJson() const
{
    Json json = Json::object();
    json["timestamp"] = JsonWrite::time(timestamp);
    json["log"] = JsonWrite::text(log);
    return json;
}

LogEntry LogEntry::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return LogEntry {
        .timestamp = reader.time("timestamp").toLocalTime(),
        .log = reader.text("log"),
    };
}

QString LogEntry::toString() const
{
    return RecordText(typeName).field("timestamp", timestamp).field("log", log).toString();
}

size_t qHash(const LogEntry &entry, size_t seed) noexcept
{
    return hashFields(seed, entry.timestamp, entry.log);
}
