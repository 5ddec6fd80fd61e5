#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "core/records/GalleryItem.h"

// What the capture roads reach of the screens and the window, set when the screens mount. A
// function left empty is a step that is skipped: without a navigator no notice is shown and no
// viewer opens.
struct CaptureScreens
{
    // Whether the application navigator is mounted: notices and the viewer need it.
    std::function<bool()> navigatorMounted;
    // Closes every page, dialog and sheet above the home page.
    std::function<void()> popToFirstRoute;
    // The image viewer on these pictures, opened at initialIndex.
    std::function<void(QList<GalleryItem> items, int initialIndex, QString heroTag)> openImageViewer;
    // The program's window, hidden while this device captures itself.
    std::function<bool()> isWindowVisible;
    std::function<void()> hideWindow;
    std::function<void()> showWindow;
};

// The one place the capture roads find the screens; the screens set it when they mount and clear
// it when they go.
class CaptureScreensSlot
{
public:
    void setScreens(CaptureScreens screens) { m_screens = std::move(screens); }
    const CaptureScreens &screens() const { return m_screens; }
    bool navigatorMounted() const { return m_screens.navigatorMounted && m_screens.navigatorMounted(); }

private:
    CaptureScreens m_screens;
};
