#include "ui/desktop/WindowPlacementRules.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

QSize defaultWindowSize(const QSize &visibleArea)
{
    return QSize(
        std::max(kMinimumWindowSize.width(), std::min(kPreferredWindowSize.width(), visibleArea.width())),
        std::max(kMinimumWindowSize.height(), std::min(kPreferredWindowSize.height(), visibleArea.height())));
}

bool isWindowPositionOnDisplays(const std::optional<QPointF> &position, const QList<QSize> &displaySizes)
{
    if (!position)
        return false;
    double width = 0;
    double height = 0;
    for (const QSize &display : displaySizes) {
        width += display.width();
        height = std::max<double>(height, display.height());
        if (position->x() >= 0 && position->x() < width && position->y() >= 0 && position->y() < height)
            return true;
    }
    return false;
}

QList<QSize> currentDisplaySizes()
{
    QList<QSize> sizes;
    for (const QScreen *screen : QGuiApplication::screens())
        sizes << screen->size();
    return sizes;
}

QSize primaryDisplayVisibleSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kPreferredWindowSize;
    const QSize visible = screen->availableSize();
    return visible.isEmpty() ? screen->size() : visible;
}
