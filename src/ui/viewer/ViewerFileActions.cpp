#include "ViewerFileActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/AppContainer.h"
#include "core/platform/OpenWithDefaultApp.h"
#include "core/platform/native/ClipboardImage.h"
#include "core/platform/native/NativeHostError.h"
#include "core/state/DeviceInfoNotifier.h"
#include "i18n/TranslationProvider.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "ui/viewer/ImageFileInfo.h"

ViewerFileActions::ViewerFileActions(const QmlBridgeContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{ }

ViewerFileActions *ViewerFileActions::create(QQmlEngine *, QJSEngine *engine)
{
    return new ViewerFileActions(QmlBridge::context(engine));
}

bool ViewerFileActions::copyToClipboard(const QString &path) const
{
    try {
        copyImageToClipboard(path);
        return true;
    } catch (const NativeHostError &) {
        return false;
    }
}

QString ViewerFileActions::saveCopy(const QString &path, const QUrl &target) const
{
    const QString targetPath = target.isLocalFile() ? target.toLocalFile() : target.toString();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    // Written beside the target and renamed over it, so a failed copy leaves an earlier file whole.
    QSaveFile copy(targetPath);
    if (!copy.open(QIODevice::WriteOnly))
        return copy.errorString();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = source.read(buffer, sizeof buffer);
        if (read < 0) {
            copy.cancelWriting();
            return source.errorString();
        }
        if (read == 0)
            break;
        if (copy.write(buffer, read) != read) {
            copy.cancelWriting();
            return copy.errorString();
        }
    }
    if (!copy.commit())
        return copy.errorString();
    return {};
}

QUrl ViewerFileActions::suggestedSaveUrl(const QString &fileName) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

bool ViewerFileActions::openFile(const QUrl &file) const
{
    return openWithDefaultApp(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

QVariantMap ViewerFileActions::fileInfo(
    const QString &path, const QString &fingerprint, const QString &alias) const
{
    QVariantMap info;
    info.insert(QStringLiteral("fileName"), QFileInfo(path).fileName());
    info.insert(QStringLiteral("imageInfo"), imageInfoText(path));
    AppContainer &container = *m_context.container;
    if (fingerprint.isEmpty() || alias.isEmpty()) {
        info.insert(QStringLiteral("sender"), m_context.texts->deviceTypeName(int(DeviceType::thisDevice)));
        info.insert(QStringLiteral("senderType"), int(container.deviceInfo().state().deviceType));
        return info;
    }
    for (const FavoriteDevice &device : container.pairedDevices().state()) {
        if (device.fingerprint == fingerprint) {
            info.insert(QStringLiteral("sender"), device.editedAlias.value_or(device.alias));
            info.insert(QStringLiteral("senderType"), int(device.deviceType));
            return info;
        }
    }
    info.insert(QStringLiteral("sender"), alias);
    info.insert(QStringLiteral("senderType"), -1);
    return info;
}
