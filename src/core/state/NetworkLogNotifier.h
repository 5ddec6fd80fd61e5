#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "core/records/LogEntry.h"

// The in-app network log: the newest 300 lines, oldest first. Its list is replaced whole, and
// changed() is emitted once per replacement that differs. Nothing is persisted.
class NetworkLogNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxEntries = 300;

    explicit NetworkLogNotifier(QObject *parent = nullptr);
    ~NetworkLogNotifier() override;

    const QList<LogEntry> &state() const { return m_state; }
    // Keeps only the newest kMaxEntries of `entries`.
    void setState(QList<LogEntry> entries);

    // Logs `text` on "Network" at INFO and appends it with the current local time. Line breaks
    // become blanks: lines carry peer names and one entry must stay one line.
    void add(const QString &text);
    // The debug page's Clear.
    void clear() { setState({}); }

Q_SIGNALS:
    void changed();

private:
    QList<LogEntry> m_state;
};
