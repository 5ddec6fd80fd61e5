#pragma once

#include "ShellTestSupport.h"
#include "ui/shell/QmlBridge.h"

// What the screens of a test reach of its world; the window and tray hooks are the test's to add.
inline QmlBridgeContext screensContext(ShellWorld &world)
{
    QmlBridgeContext context;
    context.container = world.container.get();
    context.texts = &world.texts;
    context.operations = world.operations.get();
    context.homeStartup = world.startup.get();
    return context;
}
