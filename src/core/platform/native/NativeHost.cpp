#include "core/platform/native/NativeHost.h"

#include "core/platform/native/ClipboardImage.h"
#include "core/platform/native/InterfaceAddressList.h"

QCoro::Task<void> NativeHost::captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) const
{
    return ::captureScreen(std::move(imagePath), includeCursor, modeOrMonitor);
}

void NativeHost::copyImage(const QString &imagePath) const
{
    copyImageToClipboard(imagePath);
}

QList<InterfaceAddress> NativeHost::interfaceAddresses() const
{
    return listInterfaceAddresses();
}
