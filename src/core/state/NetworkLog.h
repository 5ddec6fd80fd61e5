#pragma once

#include <deque>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "core/records/LogEntry.h"

// The network lines of the process, kept from the first one on: the newest kMaxEntries, oldest
// first, each with the local time it was added. Every line is also logged on "Network" at INFO.
// Lines may come from any thread; appended() is emitted on the thread that added the line, so a
// reader on another thread gets it queued.
class NetworkLogBuffer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxEntries = 300;

    // The newest entries, and the number of the last one (0 before the first line).
    struct Slice
    {
        QList<LogEntry> entries;
        quint64 last = 0;
    };

    explicit NetworkLogBuffer(QObject *parent = nullptr);

    // Line breaks become blanks: lines carry peer names and one entry must stay one line.
    void append(const QString &text);
    // The entries after number `after` that are still kept.
    Slice since(quint64 after) const;

Q_SIGNALS:
    void appended();

private:
    mutable QMutex m_mutex;
    std::deque<LogEntry> m_entries;
    quint64 m_last = 0;
};

// The buffer the network log channel fills for the whole process; it exists from the first line
// on, so nothing has to be made first for lines to be kept.
NetworkLogBuffer &processNetworkLog();

// Appends one line to the process's network log (and logs it on "Network" at INFO). Safe to call
// from any thread.
void addNetworkLog(const QString &text);
