#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>

#include "core/async/Lifetime.h"

struct DiscoveryOperations;
class TrayIcon;

// The one way the program ends on purpose (tray menu, close button with close-to-tray off, the
// quit shortcut, a shutdown): the tray icon goes, what still waits to be stored is stored, peers
// get one exit announcement, and the process ends with code 0. The server is not stopped first;
// peers learn of the exit from the announcement.
class ApplicationExit : public QObject
{
    Q_OBJECT

public:
    ApplicationExit(TrayIcon *tray, const DiscoveryOperations &discovery, QObject *parent = nullptr);

    // Runs before the announcement: writes that must not be lost (the window bounds).
    void setBeforeExit(std::function<void()> beforeExit) { m_beforeExit = std::move(beforeExit); }
    // How the process ends; by default the event loop returns 0 to main.
    void setQuit(std::function<void(int code)> quit) { m_quit = std::move(quit); }

    bool isExiting() const { return m_exiting; }

    QCoro::Task<void> exitApplication();
    // For "terminate_app", whose announcement has been sent already.
    void exitWithoutAnnouncement();

Q_SIGNALS:
    void exiting();

private:
    bool begin();
    void finish();

    TrayIcon *m_tray;
    const DiscoveryOperations &m_discovery;
    std::function<void()> m_beforeExit;
    std::function<void(int)> m_quit;
    bool m_exiting = false;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
