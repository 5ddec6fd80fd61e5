#include "core/platform/native/ScreenCapture.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/platform/native/DesktopPictureCrop.h"
#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/PngFileWriter.h"
#include "core/platform/native/PortalScreenshot.h"
#include "core/platform/native/X11ScreenGrabber.h"

namespace {

// The index may come from a peer: it must name a display that exists, never fall back to another.
QScreen *requireDisplay(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size()) {
        const QString count = screens.size() == 1 ? QStringLiteral("1 display")
                                                  : QStringLiteral("%1 displays").arg(screens.size());
        throw NativeHostError(
            QStringLiteral("Display %1 does not exist (this computer has %2)").arg(index).arg(count));
    }
    return screens.at(index);
}

QList<QRect> displayGeometries()
{
    QList<QRect> geometries;
    for (const QScreen *screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    return geometries;
}

QCoro::Task<QImage> captureOnWayland(int modeOrMonitor)
{
    if (modeOrMonitor == captureWindowMode)
        throw NativeHostError(QStringLiteral("Window capture is not available on Wayland"));
    requireDisplay(modeOrMonitor);

    const QImage desktop = co_await PortalScreenshot::take();
    const QList<QRect> displays = displayGeometries();
    // Where the picture does not match the display layout the whole desktop is kept: it still
    // shows the display that was asked for.
    const QRect area = displayAreaInDesktopPicture(desktop.size(), displays, modeOrMonitor);
    co_return area.isEmpty() || area.size() == desktop.size() ? desktop : desktop.copy(area);
}

} // namespace

QCoro::Task<void> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor)
{
    if (imagePath.isEmpty())
        throw NativeHostError(QStringLiteral("No file was given for the picture"));

    const QString platform = QGuiApplication::platformName();
    QImage picture;
    if (platform == QLatin1String("xcb")) {
        picture = modeOrMonitor == captureWindowMode
            ? X11ScreenGrabber::grabActiveWindow(includeCursor)
            : X11ScreenGrabber::grabDisplay(requireDisplay(modeOrMonitor), includeCursor);
    } else if (platform == QLatin1String("wayland")) {
        // The portal's picture shows the pointer as the compositor decides; it has no choice for it.
        picture = co_await captureOnWayland(modeOrMonitor);
    } else if (platform.isEmpty()) {
        throw NativeHostError(QStringLiteral("Screen capture is not available: the program has no display"));
    } else {
        throw NativeHostError(
            QStringLiteral("Screen capture is not available on the \"%1\" display platform").arg(platform));
    }

    co_await writePngFile(picture, imagePath);
}
