#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QTimer>

// Ends an incoming session that has been idle for 120 s: every acceptance, validated upload and
// progress report touches it; a periodic check (every 30 s while a session is watched) ends the
// watched session once its last activity is 120 s old or older. So an idle session ends between
// 120 s and 150 s after its last activity. Lives as long as the process, across server restarts.
class ReceiveWatchdog
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kIdleLimit { 120 };
    static constexpr std::chrono::seconds kCheckInterval { 30 };

    // onIdle gets the id of the session to end.
    ReceiveWatchdog(std::function<void(const QString &sessionId)> onIdle,
        Clock clock = &std::chrono::steady_clock::now,
        std::chrono::milliseconds checkInterval = kCheckInterval);

    void touch(const QString &sessionId);
    // Stops watching, but only when `sessionId` is the watched one.
    void stop(const QString &sessionId);
    // The periodic check.
    void check();

    std::optional<QString> watchedSession() const { return m_watched; }
    bool isRunning() const { return m_timer.isActive(); }

private:
    std::function<void(const QString &)> m_onIdle;
    Clock m_clock;
    std::optional<QString> m_watched;
    std::optional<std::chrono::steady_clock::time_point> m_lastActivity;
    QTimer m_timer;
};
