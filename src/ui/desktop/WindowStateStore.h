#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>

class AppWindow;
class PreferencesStore;

// The saved window bounds in the preference store ("window_pos_x", "window_pos_y",
// "window_width", "window_height", each a number). It keeps nothing itself. A saved size counts
// only when both of its keys are there, a saved position likewise. Writes that fail throw
// PreferencesError.
class WindowStateStore
{
public:
    using DisplaySizes = std::function<QList<QSize>()>;

    // `displays` lists the display sizes when a position is checked (by default the connected ones).
    explicit WindowStateStore(PreferencesStore &store, DisplaySizes displays = {});

    std::optional<QPointF> savedPosition() const;
    std::optional<QSizeF> savedSize() const;

    bool isWindowPositionOnDisplays(const std::optional<QPointF> &position) const;
    // Writes the position only when it lies on the displays.
    void savePosition(const QPointF &position);
    // Writes the size without any check.
    void saveSize(const QSizeF &size);
    // Writes position and size, or nothing at all when the position is off the displays.
    void storeWindowBounds(const QPointF &position, const QSizeF &size);

    // Minimum size, then the saved size and position when the saved position still lies on the
    // displays; otherwise the default size for the primary display, centred.
    void restoreWindowBounds(AppWindow &window) const;

private:
    PreferencesStore &m_store;
    DisplaySizes m_displays;
};
