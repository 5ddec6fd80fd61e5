#include "core/state/DeviceRawInfo.h"

#include <stdexcept>

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include "core/platform/Platform.h"

DeviceRawInfo readDeviceRawInfo()
{
    std::optional<qint64> monitorCount;
    if (isDesktop()) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("The display list needs a GUI application");
        monitorCount = QGuiApplication::screens().size();
    }
    return DeviceRawInfo { DeviceType::linux, QSysInfo::prettyProductName(), monitorCount };
}
