#include "ui/capture/CaptureScreensLink.h"

#include <QPointer>
#include <QQmlEngine>

#include "app/AppContainer.h"
#include "protocol/capture/CaptureScreens.h"
#include "ui/desktop/AppWindow.h"
#include "ui/shell/QmlBridge.h"
#include "ui/shell/ShellBridge.h"
#include "ui/viewer/OpenImageViewer.h"

void linkCaptureScreens(QQmlEngine &engine, const QmlBridgeContext &context)
{
    QPointer<QQmlEngine> screens(&engine);
    QPointer<AppWindow> window(context.window);
    CaptureScreensSlot &slot = context.container->captureScreens();
    slot.setScreens({
        .navigatorMounted = [screens] { return ShellBridge::navigatorOf(screens) != nullptr; },
        .popToFirstRoute =
            [screens] {
                if (QObject *navigator = ShellBridge::navigatorOf(screens))
                    QMetaObject::invokeMethod(navigator, "popToFirstRoute");
            },
        .openImageViewer =
            [screens](QList<GalleryItem> items, int initialIndex, QString heroTag) {
                if (screens)
                    openImageViewer(screens, items, initialIndex, heroTag);
            },
        .isWindowVisible = [window] { return window && window->isVisible(); },
        .hideWindow =
            [window] {
                if (window)
                    window->hideWindow();
            },
        .showWindow =
            [window] {
                if (window)
                    window->showWindow();
            },
    });
    QObject::connect(&engine, &QObject::destroyed, context.container, [&slot] { slot.setScreens({}); });
}
