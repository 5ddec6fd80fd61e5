#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>

// The program's one window as the desktop integration handles it: show, hide, focus, bounds,
// minimum size, the close button and the frame's brightness, and its events ("moved", "resized",
// "focus", "close"). Positions are those of the window's frame, as the window manager places it.
class AppWindow : public QObject
{
    Q_OBJECT

public:
    explicit AppWindow(QWindow *window, QObject *parent = nullptr);

    QWindow *window() const { return m_window; }

    // Restores the window when minimised, shows it, raises it and gives it the focus.
    void showWindow();
    void hideWindow();
    // Leaves the window to the task bar, where the user finds it again.
    void minimizeWindow();
    // Shown, not minimised and the window the user works in.
    bool isWindowOnTop() const;
    bool isVisible() const;
    bool isMinimized() const;
    bool isFocused() const;

    QPoint position() const;
    QSize size() const;
    void setPosition(const QPoint &position);
    void setSize(const QSize &size);
    void setMinimumSize(const QSize &size);
    // Centres the window on its display; does nothing without a display.
    void centerWindow();

    // Dark or light window frame (as far as the window manager follows such a hint).
    void setBrightness(bool dark);
    bool brightnessDark() const { return m_dark; }

    // While on, the close button only emits closeRequested(); the window stays.
    void setPreventClose(bool prevent);

Q_SIGNALS:
    void moved();
    void resized();
    void focused();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_preventClose = false;
    bool m_dark = false;
};
