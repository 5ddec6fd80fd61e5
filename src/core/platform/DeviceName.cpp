#include "core/platform/DeviceName.h"

#include <QSysInfo>

QString defaultDeviceName()
{
    return deviceNameOrFallback(QSysInfo::machineHostName());
}

QString deviceNameOrFallback(const QString &computerName)
{
    return computerName.isEmpty() ? QStringLiteral("My Device") : computerName;
}
