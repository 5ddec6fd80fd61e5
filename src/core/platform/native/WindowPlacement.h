#pragma once

class QWindow;

// Moves the window, frame included, to the middle of the usable area of the display it is on.
// Throws NativeHostError when there is no window or no display.
void centerWindow(QWindow *window);

// True when the window is shown, not minimised, and the one the user works in: it has the focus,
// or the window manager names it as the active window.
bool isWindowInFront(QWindow *window);
