#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/records/LogEntry.h"

class NetworkLogBuffer;

// The in-app network log: the newest 300 lines, oldest first. Its list is replaced whole, and
// changed() is emitted once per replacement that differs. Nothing is persisted.
class NetworkLogNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxEntries = 300;

    // With a source the list starts with the lines the source holds and follows its new ones;
    // without one it holds only what is added here.
    explicit NetworkLogNotifier(NetworkLogBuffer *source = nullptr, QObject *parent = nullptr);
    ~NetworkLogNotifier() override;

    const QList<LogEntry> &state() const { return m_state; }
    // Keeps only the newest kMaxEntries of `entries`.
    void setState(QList<LogEntry> entries);

    // Appends `text` to the source (NetworkLogBuffer::append tells how) and takes it.
    void add(const QString &text);
    // The debug page's Clear; later lines of the source still come.
    void clear() { setState({}); }

Q_SIGNALS:
    void changed();

private:
    void takeNewLines();

    QPointer<NetworkLogBuffer> m_source;
    quint64 m_seen = 0;
    QList<LogEntry> m_state;
};
