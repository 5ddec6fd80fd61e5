#include "ui/desktop/TrayWatcher.h"

#include "ui/desktop/AppWindow.h"
#include "ui/desktop/TrayIcon.h"

TrayWatcher::TrayWatcher(
    TrayIcon &tray, AppWindow &window, std::function<void()> exitApplication, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_exitApplication(std::move(exitApplication))
{
    connect(&tray, &TrayIcon::iconClicked, this, &TrayWatcher::onTrayIconClick);
    connect(&tray, &TrayIcon::menuItemClicked, this, &TrayWatcher::onTrayMenuItemClick);
}

void TrayWatcher::onTrayIconClick()
{
    if (m_window.isWindowOnTop())
        m_window.hideWindow();
    else
        m_window.showWindow();
}

void TrayWatcher::onTrayMenuItemClick(const QString &key)
{
    if (key == TrayIcon::kOpen)
        m_window.showWindow();
    else if (key == TrayIcon::kClose)
        m_exitApplication();
}
