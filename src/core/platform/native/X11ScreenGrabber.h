#pragma once

#include <QImage>

class QScreen;

// Pictures of what an X server shows, in device pixels. Both throw NativeHostError when there is
// nothing to capture.
namespace X11ScreenGrabber {

QImage grabDisplay(QScreen *screen, bool includeCursor);

// The window that the window manager names as active, with its frame, as far as it lies on the
// displays.
QImage grabActiveWindow(bool includeCursor);

} // namespace X11ScreenGrabber
