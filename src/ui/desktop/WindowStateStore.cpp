#include "ui/desktop/WindowStateStore.h"

#include <cmath>

#include "core/settings/PreferencesStore.h"
#include "ui/desktop/AppWindow.h"
#include "ui/desktop/WindowPlacementRules.h"

WindowStateStore::WindowStateStore(PreferencesStore &store, DisplaySizes displays)
    : m_store(store)
    , m_displays(displays ? std::move(displays) : DisplaySizes(currentDisplaySizes))
{ }

std::optional<QPointF> WindowStateStore::savedPosition() const
{
    const auto x = m_store.windowValue(PreferencesStore::kWindowPosX);
    const auto y = m_store.windowValue(PreferencesStore::kWindowPosY);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

std::optional<QSizeF> WindowStateStore::savedSize() const
{
    const auto width = m_store.windowValue(PreferencesStore::kWindowWidth);
    const auto height = m_store.windowValue(PreferencesStore::kWindowHeight);
    if (!width || !height)
        return std::nullopt;
    return QSizeF(*width, *height);
}

bool WindowStateStore::isWindowPositionOnDisplays(const std::optional<QPointF> &position) const
{
    return ::isWindowPositionOnDisplays(position, m_displays());
}

void WindowStateStore::savePosition(const QPointF &position)
{
    if (!isWindowPositionOnDisplays(position))
        return;
    m_store.setWindowValue(PreferencesStore::kWindowPosX, position.x());
    m_store.setWindowValue(PreferencesStore::kWindowPosY, position.y());
}

void WindowStateStore::saveSize(const QSizeF &size)
{
    m_store.setWindowValue(PreferencesStore::kWindowHeight, size.height());
    m_store.setWindowValue(PreferencesStore::kWindowWidth, size.width());
}

void WindowStateStore::storeWindowBounds(const QPointF &position, const QSizeF &size)
{
    if (!isWindowPositionOnDisplays(position))
        return;
    m_store.setWindowValue(PreferencesStore::kWindowPosX, position.x());
    m_store.setWindowValue(PreferencesStore::kWindowPosY, position.y());
    m_store.setWindowValue(PreferencesStore::kWindowHeight, size.height());
    m_store.setWindowValue(PreferencesStore::kWindowWidth, size.width());
}

void WindowStateStore::restoreWindowBounds(AppWindow &window) const
{
    window.setMinimumSize(kMinimumWindowSize);
    const QSize defaultSize = defaultWindowSize(primaryDisplayVisibleSize());

    const std::optional<QPointF> position = savedPosition();
    const std::optional<QSizeF> size = savedSize();
    const bool positionValid = isWindowPositionOnDisplays(position);

    if (positionValid && size && size->isValid())
        window.setSize(QSize(int(std::lround(size->width())), int(std::lround(size->height()))));
    else
        window.setSize(defaultSize);

    if (positionValid)
        window.setPosition(QPoint(int(std::lround(position->x())), int(std::lround(position->y()))));
    else
        window.centerWindow();
}
