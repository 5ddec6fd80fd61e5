#pragma once

#include <functional>

#include <QObject>
#include <QString>

class AppWindow;
class TrayIcon;

// Reacts to the tray: a click shows the window or, when it is in front, hides it; the menu's
// "open" shows it and "close" ends the program.
class TrayWatcher : public QObject
{
    Q_OBJECT

public:
    TrayWatcher(
        TrayIcon &tray, AppWindow &window, std::function<void()> exitApplication, QObject *parent = nullptr);

    void onTrayIconClick();
    void onTrayMenuItemClick(const QString &key);

private:
    AppWindow &m_window;
    std::function<void()> m_exitApplication;
};
