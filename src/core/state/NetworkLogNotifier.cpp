#include "core/state/NetworkLogNotifier.h"

#include <QDateTime>

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"
#include "core/state/NetworkLog.h"

NetworkLogNotifier::NetworkLogNotifier(QObject *parent)
    : QObject(parent)
{ }

NetworkLogNotifier::~NetworkLogNotifier()
{
    if (networkLogNotifier() == this)
        setNetworkLogNotifier(nullptr);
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
