#include "core/state/NetworkLogNotifier.h"

#include <QDateTime>

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLog.h"

NetworkLogNotifier::NetworkLogNotifier(NetworkLogBuffer *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    if (!m_source)
        return;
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
    if (m_source) {
        m_source->append(text);
        // A line added on another thread meanwhile is taken with it.
        takeNewLines();
        return;
    }
    const QString line = logSafe(text);
    qCInfo(lcNetwork, "%s", qUtf8Printable(line));
    QList<LogEntry> entries;
    entries.reserve(qMin(m_state.size() + 1, kMaxEntries));
    // Copy only what survives the cap.
    const qsizetype kept = qMin(m_state.size(), kMaxEntries - 1);
    entries.append(m_state.constEnd() - kept, m_state.constEnd());
    entries.append(LogEntry { .timestamp = QDateTime::currentDateTime(), .log = line });
    setState(std::move(entries));
}
