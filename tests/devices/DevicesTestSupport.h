#pragma once

#include <QDateTime>
#include <QStringList>

#include "core/records/Device.h"
#include "core/records/LogEntry.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"

// A clock the test moves by hand.
class ManualClock
{
public:
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

    void advanceSeconds(qint64 seconds) { now = now.addSecs(seconds); }
    QDateTime secondsAgo(qint64 seconds) const { return now.addSecs(-seconds); }
    auto function()
    {
        return [this] { return now; };
    }
};

// Collects the lines added to the in-app network log while it lives.
class NetworkLogCapture
{
public:
    NetworkLogCapture() { setNetworkLogNotifier(&m_log); }
    ~NetworkLogCapture() { setNetworkLogNotifier(nullptr); }

    QStringList lines() const
    {
        QStringList texts;
        for (const LogEntry &entry : m_log.state())
            texts.append(entry.log);
        return texts;
    }
    void clear() { m_log.clear(); }

private:
    NetworkLogNotifier m_log;
};

inline Device nearbyDevice(const QString &ip, const QString &fingerprint,
    const QString &alias = QStringLiteral("Desk"), qint64 port = 49283)
{
    return Device {
        .ip = ip,
        .port = port,
        .fingerprint = fingerprint,
        .alias = alias,
        .deviceModel = std::nullopt,
        .deviceType = DeviceType::linux,
        .monitorCount = 1,
    };
}
