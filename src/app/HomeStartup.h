#pragma once

#include <chrono>
#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include "core/async/Lifetime.h"

class AppContainer;
class DesktopPowerEvents;
class ShellOperations;

// The home page's work after its first frame: the window frame takes the theme's brightness,
// the local network is watched, the HTTPS server starts, the first discovery scan runs and, two
// seconds later, the autostart entry follows the setting. Only then are desktop power events
// handled and the start counts as done (the home page shows its server entry from then on); a
// SIGTERM held since the process began (DesktopPowerEvents::holdTermination) is answered then.
// It runs once per process, while the welcome pages may still cover the home page.
class HomeStartup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool startupDone READ isStartupDone NOTIFY startupDoneChanged)

public:
    struct Hooks
    {
        // Gives the window frame the brightness of the theme in use.
        std::function<void()> applyThemeBrightness;
        // Writes the system's autostart entry; the default is the XDG autostart entry.
        std::function<bool(bool enable)> setAutoStart;
        std::chrono::milliseconds autoStartDelay = std::chrono::seconds(2);
        // Ends the program after "terminate_app" announced the exit.
        std::function<void()> terminate;
    };

    HomeStartup(
        ShellOperations &operations, DesktopPowerEvents *powerEvents, Hooks hooks, QObject *parent = nullptr);
    ~HomeStartup() override;

    bool isStartupDone() const { return m_startupDone; }

    // Runs the sequence and then listens to power events; a second call does nothing.
    QCoro::Task<void> onHomeFirstFrame();
    // The steps after the first frame, each awaited in order.
    QCoro::Task<void> runStartupSequence();
    // "sleep", "woke_up" or "terminate_app"; any other text does nothing.
    QCoro::Task<void> handlePowerEvent(QString event);

Q_SIGNALS:
    void startupDoneChanged();

private:
    AppContainer &container() const;
    void scheduleAutoStartUpdate();

    ShellOperations &m_operations;
    QPointer<DesktopPowerEvents> m_powerEvents;
    Hooks m_hooks;
    bool m_started = false;
    bool m_startupDone = false;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
