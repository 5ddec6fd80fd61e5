#include "core/platform/native/X11ScreenGrabber.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/X11Desktop.h"

namespace {

// origin: where the picture's top-left pixel lies in root coordinates.
void drawCursor(QImage &picture, QPoint origin)
{
    const auto cursor = X11Desktop::cursorPicture();
    if (!cursor || cursor->image.isNull())
        return;
    QPainter painter(&picture);
    painter.drawImage(cursor->topLeft - origin, cursor->image);
}

QImage toPlainImage(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        throw NativeHostError(QStringLiteral("The X server gave no picture"));
    QImage image = pixmap.toImage();
    // Device pixels from here on: the cursor is placed in them and the file holds them.
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace

namespace X11ScreenGrabber {

QImage grabDisplay(QScreen *screen, bool includeCursor)
{
    // On X11, a grab of window 0 covers exactly this screen; its top-left device pixel lies at the
    // screen's position, which Qt's scaling leaves unscaled.
    QImage picture = toPlainImage(screen->grabWindow(0));
    if (includeCursor)
        drawCursor(picture, screen->geometry().topLeft());
    return picture;
}

QImage grabActiveWindow(bool includeCursor)
{
    const WId window = X11Desktop::activeWindow();
    if (window == 0)
        throw NativeHostError(QStringLiteral("No window is active"));
    const QRect frame = X11Desktop::frameGeometry(window);
    if (frame.isEmpty())
        throw NativeHostError(QStringLiteral("The active window is not shown"));
    const QRect root = X11Desktop::rootGeometry();
    const QRect area = frame & root;
    if (area.isEmpty())
        throw NativeHostError(QStringLiteral("The active window lies outside the displays"));

    // What the displays show in the window's place (overlapping windows included), taken from the
    // root window, whose coordinates need no translation.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw NativeHostError(QStringLiteral("No display is connected"));
    // QScreen scales what it is given by the screen's factor; the area is in device pixels already.
    const qreal factor = screen->devicePixelRatio();
    const QRect scaled = QRectF(QPointF(area.topLeft()) / factor, QSizeF(area.size()) / factor).toRect();
    QImage picture = toPlainImage(screen->grabWindow(
        X11Desktop::rootWindow(), scaled.x(), scaled.y(), scaled.width(), scaled.height()));
    if (includeCursor)
        drawCursor(picture, area.topLeft());
    return picture;
}

} // namespace X11ScreenGrabber
