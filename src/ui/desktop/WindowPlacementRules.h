#pragma once

#include <optional>

#include <QList>
#include <QPointF>
#include <QSize>

// The window is never made smaller than this.
inline constexpr QSize kMinimumWindowSize(400, 500);
// The size a window gets when none is saved, if the display has room for it.
inline constexpr QSize kPreferredWindowSize(820, 708);

// The default size for a display whose visible area is `visibleArea`: the preferred size within
// the area, but never below the minimum size.
QSize defaultWindowSize(const QSize &visibleArea);

// Whether a saved window position lies on the displays, taken as laid out side by side from the
// origin to the right in list order: the running width is the sum of their widths, the height
// bound the tallest display so far. A position left of or above the origin never does; nor does
// no position.
bool isWindowPositionOnDisplays(const std::optional<QPointF> &position, const QList<QSize> &displaySizes);

// The sizes of the connected displays, in the toolkit's order.
QList<QSize> currentDisplaySizes();
// The visible area of the primary display (its full size when the visible one is not given).
QSize primaryDisplayVisibleSize();
