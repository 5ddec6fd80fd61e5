#include "core/platform/native/DesktopPictureCrop.h"

#include <cmath>

QRect displayAreaInDesktopPicture(QSize pictureSize, const QList<QRect> &displays, int index)
{
    if (index < 0 || index >= displays.size() || pictureSize.isEmpty())
        return {};
    QRect desktop;
    for (const QRect &display : displays)
        desktop |= display;
    if (desktop.isEmpty())
        return {};

    const double scaleX = double(pictureSize.width()) / desktop.width();
    const double scaleY = double(pictureSize.height()) / desktop.height();
    // A picture whose proportions differ from the desktop's was not taken of this layout.
    if (std::abs(scaleX - scaleY) > 0.01 * std::max(scaleX, scaleY))
        return {};

    const QRect display = displays.at(index).translated(-desktop.topLeft());
    const QRect area(int(std::lround(display.x() * scaleX)), int(std::lround(display.y() * scaleY)),
        int(std::lround(display.width() * scaleX)), int(std::lround(display.height() * scaleY)));
    return area & QRect(QPoint(0, 0), pictureSize);
}
