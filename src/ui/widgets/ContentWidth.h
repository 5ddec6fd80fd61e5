#pragma once

#include <QMarginsF>

// The readable width of a page's content and the side insets that centre it.
struct ContentWidth
{
    static constexpr double kMaximumWidth = 500;

    double width = 0;
    double left = 0;
    double right = 0;

    // From the width there is and the insets to keep (only the left and right ones count). An
    // infinite or NaN width gives the maximum width with the insets left as they are.
    static ContentWidth create(double availableWidth, const QMarginsF &insets = {});

    bool operator==(const ContentWidth &) const = default;
};

// Padding for content laid out at `contentWidth`: the centring insets, at least minimumSide, plus
// extra on both sides.
QMarginsF contentPadding(const ContentWidth &contentWidth, double extra, double top = 0, double bottom = 0,
    double minimumSide = 0);
