#include "ui/desktop/ApplicationExit.h"

#include <QCoreApplication>

#include "app/DiscoveryOperations.h"
#include "ui/desktop/TrayIcon.h"

ApplicationExit::ApplicationExit(TrayIcon *tray, const DiscoveryOperations &discovery, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_discovery(discovery)
    , m_quit([](int code) { QCoreApplication::exit(code); })
{ }

bool ApplicationExit::begin()
{
    // A second request while the first one announces would only end the process twice.
    if (m_exiting)
        return false;
    m_exiting = true;
    Q_EMIT exiting();
    if (m_tray)
        m_tray->removeTray();
    if (m_beforeExit)
        m_beforeExit();
    return true;
}

void ApplicationExit::finish()
{
    m_quit(0);
}

QCoro::Task<void> ApplicationExit::exitApplication()
{
    if (!begin())
        co_return;
    const LifetimeWatch alive = m_lifetime.watch();
    co_await m_discovery.sendExitAnnouncement();
    if (alive)
        finish();
}

void ApplicationExit::exitWithoutAnnouncement()
{
    if (begin())
        finish();
}
