#include "core/platform/ApplicationSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString applicationSupportDirectory()
{
    // The generic location plus the product name is what the application location gives for
    // "Orvanta" without an organisation, and it does not depend on how the process was named.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw ApplicationSupportError("The system names no folder for application data");
    return QDir::cleanPath(QDir(base).absolutePath() + QStringLiteral("/Orvanta"));
}

QString ensureApplicationSupportDirectory()
{
    const QString path = applicationSupportDirectory();
    const QFileInfo info(path);
    if (info.isDir())
        return path;
    if (info.exists())
        throw ApplicationSupportError(
            QStringLiteral("%1 exists but is not a folder").arg(path).toStdString());
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent)
        || !QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw ApplicationSupportError(QStringLiteral("Cannot create the folder %1").arg(path).toStdString());
    return path;
}
