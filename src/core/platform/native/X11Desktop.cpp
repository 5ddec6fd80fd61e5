#include "core/platform/native/X11Desktop.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status, ...) must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

Display *xDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool hasXFixes(Display *display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return false;
    // The extension answers cursor requests only after the client has announced its version.
    int major = 0;
    int minor = 0;
    return XFixesQueryVersion(display, &major, &minor) && major >= 1;
}

} // namespace

namespace X11Desktop {

bool isAvailable()
{
    return xDisplay() != nullptr;
}

WId activeWindow()
{
    Display *display = xDisplay();
    if (!display)
        return 0;
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (property == 0)
        return 0;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False,
        XA_WINDOW, &type, &format, &count, &remaining, &data);
    WId window = 0;
    // Format 32 properties arrive as an array of longs, whatever the width of long.
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data)
        window = WId(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return window;
}

QRect frameGeometry(WId window)
{
    Display *display = xDisplay();
    if (!display || window == 0)
        return {};
    const Window root = DefaultRootWindow(display);

    Window top = Window(window);
    while (top != root) {
        Window treeRoot = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(display, top, &treeRoot, &parent, &children, &childCount))
            return {};
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    if (top == root)
        return {};

    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, top, &attributes) || attributes.map_state != IsViewable)
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, top, root, 0, 0, &x, &y, &child))
        return {};
    const int border = attributes.border_width;
    return QRect(x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border);
}

WId rootWindow()
{
    Display *display = xDisplay();
    return display ? WId(DefaultRootWindow(display)) : 0;
}

QRect rootGeometry()
{
    Display *display = xDisplay();
    if (!display)
        return {};
    const int screen = DefaultScreen(display);
    return QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

std::optional<CursorPicture> cursorPicture()
{
    Display *display = xDisplay();
    if (!display || !hasXFixes(display))
        return std::nullopt;
    XFixesCursorImage *cursor = XFixesGetCursorImage(display);
    if (!cursor)
        return std::nullopt;

    CursorPicture picture;
    picture.topLeft = QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot);
    picture.image = QImage(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    // Each pixel is a premultiplied ARGB value in the low 32 bits of an unsigned long.
    for (int y = 0; y < cursor->height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(picture.image.scanLine(y));
        for (int x = 0; x < cursor->width; ++x)
            line[x] = quint32(cursor->pixels[y * cursor->width + x]);
    }
    XFree(cursor);
    return picture;
}

} // namespace X11Desktop
