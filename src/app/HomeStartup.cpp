#include "app/HomeStartup.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/AppContainer.h"
#include "app/DiscoveryOperations.h"
#include "app/HomeTabNotifier.h"
#include "app/ShellOperations.h"
#include "core/logging/Loggers.h"
#include "core/platform/AutoStart.h"
#include "core/platform/DesktopPowerEvents.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"

HomeStartup::HomeStartup(
    ShellOperations &operations, DesktopPowerEvents *powerEvents, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_operations(operations)
    , m_powerEvents(powerEvents)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.setAutoStart)
        m_hooks.setAutoStart = [](bool enable) { return ::setAutoStart(enable); };
    if (!m_hooks.terminate)
        m_hooks.terminate = [] { QCoreApplication::exit(0); };
}

HomeStartup::~HomeStartup() = default;

AppContainer &HomeStartup::container() const
{
    return m_operations.container();
}

QCoro::Task<void> HomeStartup::onHomeFirstFrame()
{
    if (m_started)
        co_return;
    m_started = true;
    const LifetimeWatch alive = m_lifetime.watch();

    container().homeTab().setHomeTab(HomeTab::capture);
    try {
        co_await runStartupSequence();
    } catch (...) {
        // Power events stay unheard after a failed start-up, but a terminate, also one that came
        // during it, must still end the program.
        if (alive && m_powerEvents)
            DesktopPowerEvents::releaseTermination();
        throw;
    }
    if (!alive)
        co_return;

    if (m_powerEvents) {
        connect(m_powerEvents, &DesktopPowerEvents::powerEvent, this,
            [this](const QString &event) { handlePowerEvent(event); });
        m_powerEvents->listenToLogind();
        m_powerEvents->catchTermination();
    }
    m_startupDone = true;
    qCDebug(lcInit) << "Home start-up done";
    Q_EMIT startupDoneChanged();
}

QCoro::Task<void> HomeStartup::runStartupSequence()
{
    const LifetimeWatch alive = m_lifetime.watch();
    if (m_hooks.applyThemeBrightness)
        m_hooks.applyThemeBrightness();

    co_await m_operations.watchNetwork();
    if (!alive)
        co_return;

    try {
        co_await m_operations.startServerFromSettings();
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        // The start goes on without a server; the home page then offers a restart.
        container().notices().showErrorSnack(QString::fromUtf8(error.what()));
    }
    if (!alive)
        co_return;

    co_await m_operations.ensureCapturePermission();
    if (!alive)
        co_return;
    co_await m_operations.discovery().smartScan(/*quick=*/true, /*force=*/false);
    if (!alive)
        co_return;

    scheduleAutoStartUpdate();
}

void HomeStartup::scheduleAutoStartUpdate()
{
    QTimer::singleShot(m_hooks.autoStartDelay, this, [this] {
        // Its own failures are logged inside; a start goes on either way.
        m_hooks.setAutoStart(container().settings().state().autostart);
    });
}

QCoro::Task<void> HomeStartup::handlePowerEvent(QString event)
{
    const LifetimeWatch alive = m_lifetime.watch();
    if (event == DesktopPowerEvents::kSleep) {
        qCDebug(lcInit) << "Going to sleep";
        co_await m_operations.discovery().sendExitAnnouncement();
    } else if (event == DesktopPowerEvents::kWokeUp) {
        qCDebug(lcInit) << "Woke up";
        co_await m_operations.discovery().quickScan();
    } else if (event == DesktopPowerEvents::kTerminateApp) {
        qCDebug(lcInit) << "Terminating";
        co_await m_operations.discovery().sendExitAnnouncement();
        if (alive)
            m_hooks.terminate();
    }
}
