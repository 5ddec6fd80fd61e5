#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "ui/desktop/WindowStateStore.h"

class AppWindow;
class SettingsNotifier;

// Listens to the window: keeps its bounds in the preference store while it is moved and resized,
// and turns the close button into hiding the window in the tray or ending the program, as
// "close_to_tray" says. A burst of move or resize events (a drag) is written once, when it ends.
// Where the desktop shows no tray icon, a hidden window could only be found by starting the program
// again: closing then minimises it instead.
class WindowWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSaveDelayMs = 250;

    // `trayAvailable` tells whether the desktop shows tray icons now; none: the system's answer.
    WindowWatcher(AppWindow &window, WindowStateStore store, SettingsNotifier &settings,
        std::function<void()> exitApplication, std::function<bool()> trayAvailable = {},
        QObject *parent = nullptr);

    // Stores the bounds; then hides the window (close to tray; minimises it without a tray) or
    // ends the program.
    void onWindowClose();
    // Writes a move or resize that is still waiting.
    void flush();

private:
    void savePendingPosition();
    void savePendingSize();

    AppWindow &m_window;
    WindowStateStore m_store;
    SettingsNotifier &m_settings;
    std::function<void()> m_exitApplication;
    std::function<bool()> m_trayAvailable;
    QTimer m_positionTimer;
    QTimer m_sizeTimer;
};
