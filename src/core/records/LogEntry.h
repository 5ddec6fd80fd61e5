#pragma once

#include <QDateTime>
#include <QString>

#include "core/records/JsonFwd.h"

// One line of the in-app network log.
struct LogEntry
{
    QDateTime timestamp; // local time at which the line was added
    QString log; // the line, starting with its tag ("[TCP] ", ...)

    bool operator==(const LogEntry &) const = default;

    static constexpr char typeName[] = "LogEntry";
    Json toJson() const;
    // The time comes back as local time.
    static LogEntry fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const LogEntry &entry, size_t seed = 0) noexcept;
