#include "core/platform/OpenWithDefaultApp.h"

#include <QDesktopServices>
#include <QUrl>

bool openWithDefaultApp(const QString &filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}
