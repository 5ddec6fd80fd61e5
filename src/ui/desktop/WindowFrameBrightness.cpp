#include "ui/desktop/WindowFrameBrightness.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib last: its macros (None, Bool, Status, ...) must not reach Qt's headers.
#include <X11/Xlib.h>

bool setWindowFrameDark(QWindow *window, bool dark)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const Atom variant = XInternAtom(display, "_GTK_THEME_VARIANT", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    XChangeProperty(display, Window(window->winId()), variant, utf8, 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
    XFlush(display);
    return true;
}
