#include "core/platform/native/ClipboardImage.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "core/platform/native/NativeHostError.h"

void copyImageToClipboard(const QString &imagePath)
{
    QClipboard *clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw NativeHostError(QStringLiteral("No clipboard is available"));

    const QImage image(imagePath);
    if (image.isNull())
        throw NativeHostError(QStringLiteral("Could not read the picture %1").arg(imagePath));

    auto *data = new QMimeData;
    data->setImageData(image);
    data->setUrls({ QUrl::fromLocalFile(QFileInfo(imagePath).absoluteFilePath()) });
    clipboard->setMimeData(data);
}
