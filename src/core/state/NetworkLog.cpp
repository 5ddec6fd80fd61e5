#include "core/state/NetworkLog.h"

#include <QDateTime>

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"

NetworkLogBuffer::NetworkLogBuffer(QObject *parent)
    : QObject(parent)
{ }

void NetworkLogBuffer::append(const QString &text)
{
    const QString line = logSafe(text);
    qCInfo(lcNetwork, "%s", qUtf8Printable(line));
    {
        const QMutexLocker locker(&m_mutex);
        m_entries.push_back(LogEntry { .timestamp = QDateTime::currentDateTime(), .log = line });
        if (qsizetype(m_entries.size()) > kMaxEntries)
            m_entries.pop_front();
        ++m_last;
    }
    Q_EMIT appended();
}

NetworkLogBuffer::Slice NetworkLogBuffer::since(quint64 after) const
{
    const QMutexLocker locker(&m_mutex);
    Slice slice;
    slice.last = m_last;
    const quint64 wanted = m_last > after ? m_last - after : 0;
    const auto count = qsizetype(std::min<quint64>(wanted, m_entries.size()));
    slice.entries.reserve(count);
    for (auto it = m_entries.end() - count; it != m_entries.end(); ++it)
        slice.entries.append(*it);
    return slice;
}

NetworkLogBuffer &processNetworkLog()
{
    // Never destroyed: lines may still come while the process ends.
    static NetworkLogBuffer *const buffer = new NetworkLogBuffer;
    return *buffer;
}

void addNetworkLog(const QString &text)
{
    processNetworkLog().append(text);
}
