#pragma once

#include <QGuiApplication>
#include <QWindow>

// Xvfb runs no window manager, so the tests play its part: they name the active window.
namespace X11TestSupport {
void setActiveWindow(WId window);
void removeActiveWindow();
// Whether the X server has mapped the window (Qt's own view of it may run ahead or behind).
bool isViewable(WId window);
} // namespace X11TestSupport
