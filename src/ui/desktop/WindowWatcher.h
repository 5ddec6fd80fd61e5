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
class WindowWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSaveDelayMs = 250;

    WindowWatcher(AppWindow &window, WindowStateStore store, SettingsNotifier &settings,
        std::function<void()> exitApplication, QObject *parent = nullptr);

    // Stores the bounds; then hides the window (close to tray) or ends the program.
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
    QTimer m_positionTimer;
    QTimer m_sizeTimer;
};
