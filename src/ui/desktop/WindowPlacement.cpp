#include "ui/desktop/WindowPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/X11Desktop.h"

void centerWindow(QWindow *window)
{
    if (!window)
        throw NativeHostError(QStringLiteral("There is no window to centre"));
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        throw NativeHostError(QStringLiteral("No display is connected"));

    const QRect area = screen->availableGeometry();
    const QSize frame = window->size().grownBy(window->frameMargins());
    // A window larger than the area keeps its title bar reachable: its top-left stays inside.
    const int x = std::max(area.x(), area.x() + (area.width() - frame.width()) / 2);
    const int y = std::max(area.y(), area.y() + (area.height() - frame.height()) / 2);
    window->setFramePosition(QPoint(x, y));
}

bool isWindowInFront(QWindow *window)
{
    if (!window || !window->isVisible() || (window->windowStates() & Qt::WindowMinimized))
        return false;
    if (window->isActive())
        return true;
    // The focus may sit in a popup of another program while the window manager still counts this
    // window as the front one.
    return X11Desktop::isAvailable() && X11Desktop::activeWindow() == window->winId();
}
