#pragma once

#include <map>
#include <optional>

#include <QObject>
#include <QString>

// How far each file of each transfer has come, as a fraction from 0 to 1 (1: complete), for both
// directions: outgoing sessions by their local id, the incoming session by the id this device
// made for it; files by the sender's file id. Kept apart from the session records, so a progress
// report does not replace a session. Every change notifies at once.
class TransferProgressNotifier : public QObject
{
    Q_OBJECT

public:
    using SessionProgress = std::map<QString, double>;

    using QObject::QObject;

    const std::map<QString, SessionProgress> &state() const { return m_progress; }
    // The fraction of one file, or nothing before its first report.
    std::optional<double> progress(const QString &sessionId, const QString &fileId) const;

    void setProgress(const QString &sessionId, const QString &fileId, double fraction);
    void removeProgress(const QString &sessionId);

Q_SIGNALS:
    void stateChanged();

private:
    std::map<QString, SessionProgress> m_progress;
};
