#pragma once

#include <QPointer>
#include <QWindow>

// Moves the window, frame included, to the middle of the usable area of the display it is on.
// Throws NativeHostError when there is no window or no display.
void centerWindow(QWindow *window);

// True when the window is shown, not minimised, and the one the user works in: it has the focus,
// or the window manager names it as the active window.
bool isWindowInFront(QWindow *window);

// The program's main window as placing it sees it; a window that is gone reads as none.
class WindowPlacement
{
public:
    explicit WindowPlacement(QWindow *window = nullptr)
        : m_window(window)
    { }

    void setWindow(QWindow *window) { m_window = window; }
    QWindow *window() const { return m_window; }

    void centerWindow() const { ::centerWindow(m_window); }
    bool isAppWindowOnTop() const { return isWindowInFront(m_window); }

private:
    QPointer<QWindow> m_window;
};
