#include "core/platform/native/NativeHost.h"

#include "core/platform/native/ClipboardImage.h"
#include "core/platform/native/InterfaceAddressList.h"
#include "core/platform/native/WindowPlacement.h"

NativeHost::NativeHost(QWindow *window)
    : m_window(window)
{ }

void NativeHost::setWindow(QWindow *window)
{
    m_window = window;
}

QWindow *NativeHost::window() const
{
    return m_window;
}

QCoro::Task<void> NativeHost::captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) const
{
    return ::captureScreen(std::move(imagePath), includeCursor, modeOrMonitor);
}

void NativeHost::copyImage(const QString &imagePath) const
{
    copyImageToClipboard(imagePath);
}

void NativeHost::centerWindow() const
{
    ::centerWindow(m_window);
}

bool NativeHost::isAppWindowOnTop() const
{
    return isWindowInFront(m_window);
}

QList<InterfaceAddress> NativeHost::interfaceAddresses() const
{
    return listInterfaceAddresses();
}
