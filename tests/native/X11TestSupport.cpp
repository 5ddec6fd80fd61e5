#include "X11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
Display *display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}
} // namespace

namespace X11TestSupport {

void setActiveWindow(WId window)
{
    Display *dpy = display();
    const Atom property = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    const unsigned long value = window;
    XChangeProperty(dpy, DefaultRootWindow(dpy), property, XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(&value), 1);
    XSync(dpy, False);
}

void removeActiveWindow()
{
    Display *dpy = display();
    XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False));
    XSync(dpy, False);
}

bool isViewable(WId window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display(), Window(window), &attributes) && attributes.map_state == IsViewable;
}

} // namespace X11TestSupport
