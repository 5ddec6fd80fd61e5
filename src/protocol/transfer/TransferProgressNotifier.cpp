#include "protocol/transfer/TransferProgressNotifier.h"

std::optional<double> TransferProgressNotifier::progress(
    const QString &sessionId, const QString &fileId) const
{
    const auto session = m_progress.find(sessionId);
    if (session == m_progress.end())
        return std::nullopt;
    const auto file = session->second.find(fileId);
    if (file == session->second.end())
        return std::nullopt;
    return file->second;
}

void TransferProgressNotifier::setProgress(const QString &sessionId, const QString &fileId, double fraction)
{
    m_progress[sessionId][fileId] = fraction;
    Q_EMIT stateChanged();
}

void TransferProgressNotifier::removeProgress(const QString &sessionId)
{
    m_progress.erase(sessionId);
    Q_EMIT stateChanged();
}
