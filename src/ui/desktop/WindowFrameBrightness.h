#pragma once

class QWindow;

// Asks the window manager to draw the window's frame and title bar dark or light
// (_GTK_THEME_VARIANT on X11, which GNOME's window manager follows). Returns false where there is
// no such hint to give (not X11, no native window yet); the frame then keeps the desktop's look.
bool setWindowFrameDark(QWindow *window, bool dark);
