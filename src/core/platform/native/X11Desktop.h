#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWindow>

// What the X server knows that Qt does not tell: the window manager's active window, window frames
// and the pointer's picture. Every function answers "nothing" (0, an empty rectangle, no value) when
// the program does not run on X11 or the server cannot say.
namespace X11Desktop {

// True when the program talks to an X server through Xlib.
bool isAvailable();

// The window that the window manager names in the root window's _NET_ACTIVE_WINDOW, or 0.
WId activeWindow();

// The outermost frame of the window (its ancestor just below the root window, so the window
// manager's decoration is included), in root coordinates; empty when the window does not exist
// or is not shown.
QRect frameGeometry(WId window);

// The root window, which spans all displays of the X screen, and its geometry.
WId rootWindow();
QRect rootGeometry();

struct CursorPicture
{
    QImage image; // ARGB, premultiplied
    QPoint topLeft; // in root coordinates, the hotspot already subtracted
};

// The pointer as the X server draws it now (XFixes); no value when XFixes is missing.
std::optional<CursorPicture> cursorPicture();

} // namespace X11Desktop
