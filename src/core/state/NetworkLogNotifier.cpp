#include "core/state/NetworkLogNotifier.h"

#include "core/state/NetworkLog.h"

NetworkLogNotifier::NetworkLogNotifier(NetworkLogBuffer *source, QObject *parent)
    : QObject(parent)
    // Without a source the holder keeps its own, so that lines are stamped and capped in one place.
    , m_source(source ? source : new NetworkLogBuffer(this))
{
    connect(m_source, &NetworkLogBuffer::appended, this, &NetworkLogNotifier::takeNewLines);
    takeNewLines();
}

NetworkLogNotifier::~NetworkLogNotifier() = default;

void NetworkLogNotifier::takeNewLines()
{
    NetworkLogBuffer::Slice slice = m_source->since(m_seen);
    // A queued signal may find its line already taken by an earlier one.
    if (slice.last == m_seen)
        return;
    m_seen = slice.last;
    setState(m_state + slice.entries);
}

void NetworkLogNotifier::setState(QList<LogEntry> entries)
{
    if (entries.size() > kMaxEntries)
        entries.remove(0, entries.size() - kMaxEntries);
    if (entries == m_state)
        return;
    m_state = std::move(entries);
    Q_EMIT changed();
}

void NetworkLogNotifier::add(const QString &text)
{
    m_source->append(text);
    // A line added on another thread meanwhile is taken with it.
    takeNewLines();
}
