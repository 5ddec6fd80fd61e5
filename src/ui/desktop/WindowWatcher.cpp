#include "ui/desktop/WindowWatcher.h"

#include <QSystemTrayIcon>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/desktop/AppWindow.h"

WindowWatcher::WindowWatcher(AppWindow &window, WindowStateStore store, SettingsNotifier &settings,
    std::function<void()> exitApplication, std::function<bool()> trayAvailable, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_store(std::move(store))
    , m_settings(settings)
    , m_exitApplication(std::move(exitApplication))
    , m_trayAvailable(trayAvailable ? std::move(trayAvailable) : &QSystemTrayIcon::isSystemTrayAvailable)
{
    m_positionTimer.setSingleShot(true);
    m_positionTimer.setInterval(kSaveDelayMs);
    m_sizeTimer.setSingleShot(true);
    m_sizeTimer.setInterval(kSaveDelayMs);
    connect(&m_positionTimer, &QTimer::timeout, this, &WindowWatcher::savePendingPosition);
    connect(&m_sizeTimer, &QTimer::timeout, this, &WindowWatcher::savePendingSize);

    connect(&m_window, &AppWindow::moved, &m_positionTimer, qOverload<>(&QTimer::start));
    connect(&m_window, &AppWindow::resized, &m_sizeTimer, qOverload<>(&QTimer::start));
    connect(&m_window, &AppWindow::closeRequested, this, &WindowWatcher::onWindowClose);
    if (isDesktop())
        m_window.setPreventClose(true);
}

void WindowWatcher::savePendingPosition()
{
    m_positionTimer.stop();
    if (!m_window.isVisible() || m_window.isMinimized())
        return;
    try {
        m_store.savePosition(m_window.position());
    } catch (const std::exception &error) {
        logWarning(lcWindowWatcher, QStringLiteral("Failed to save window position"), error);
    }
}

void WindowWatcher::savePendingSize()
{
    m_sizeTimer.stop();
    if (!m_window.isVisible() || m_window.isMinimized())
        return;
    try {
        m_store.saveSize(m_window.size());
    } catch (const std::exception &error) {
        logWarning(lcWindowWatcher, QStringLiteral("Failed to save window size"), error);
    }
}

void WindowWatcher::flush()
{
    if (m_positionTimer.isActive())
        savePendingPosition();
    if (m_sizeTimer.isActive())
        savePendingSize();
}

void WindowWatcher::onWindowClose()
{
    flush();
    try {
        m_store.storeWindowBounds(m_window.position(), m_window.size());
    } catch (const std::exception &error) {
        logWarning(lcWindowWatcher, QStringLiteral("Failed to save window bounds"), error);
    }
    if (!isDesktop())
        return;
    try {
        // Asked at every close: a panel may go away, or come back, while the program runs.
        if (!m_settings.state().closeToTray)
            m_exitApplication();
        else if (m_trayAvailable())
            m_window.hideWindow();
        else
            m_window.minimizeWindow();
    } catch (const std::exception &error) {
        logWarning(lcWindowWatcher, QStringLiteral("Failed to close window"), error);
    }
}
