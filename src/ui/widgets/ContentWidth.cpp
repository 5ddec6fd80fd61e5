#include "ui/widgets/ContentWidth.h"

#include <algorithm>
#include <cmath>

ContentWidth ContentWidth::create(double availableWidth, const QMarginsF &insets)
{
    double x = availableWidth;
    if (!std::isfinite(x))
        x = kMaximumWidth;
    else
        x = std::max(0.0, x - insets.left() - insets.right());
    const double width = std::min(x, kMaximumWidth);
    const double centring = std::max(0.0, (x - width) / 2);
    return { width, insets.left() + centring, insets.right() + centring };
}

QMarginsF contentPadding(
    const ContentWidth &contentWidth, double extra, double top, double bottom, double minimumSide)
{
    return { std::max(contentWidth.left, minimumSide) + extra, top,
        std::max(contentWidth.right, minimumSide) + extra, bottom };
}
