#pragma once

#include <QGuiApplication>
#include <QWindow>

// Xvfb runs no window manager, so the tests play its part: they name the active window.
namespace X11TestSupport {
void setActiveWindow(WId window);
void removeActiveWindow();
} // namespace X11TestSupport
