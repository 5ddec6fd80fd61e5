#include "ui/debug/SystemFacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include <nlohmann/json.hpp>

namespace SystemFacts {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

QString operatingSystem()
{
    return QStringList { QSysInfo::prettyProductName(),
        QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion(), QLocale::system().name() }
        .join(QLatin1Char('\n'));
}

QString memTotal(const QByteArray &meminfo)
{
    constexpr QByteArrayView key = "MemTotal:";
    for (const QByteArray &line : meminfo.split('\n')) {
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(key.size()).simplified());
    }
    return {};
}

QString systemInfo()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    const QString memory = meminfo.open(QIODevice::ReadOnly) ? memTotal(meminfo.readAll()) : QString();
    const QList<std::pair<const char *, QString>> facts {
        { "computerName", QSysInfo::machineHostName() },
        { "productName", QSysInfo::prettyProductName() },
        { "productType", QSysInfo::productType() },
        { "productVersion", QSysInfo::productVersion() },
        { "kernelType", QSysInfo::kernelType() },
        { "kernelVersion", QSysInfo::kernelVersion() },
        { "cpuArchitecture", QSysInfo::currentCpuArchitecture() },
        { "memTotal", memory.isEmpty() ? QStringLiteral("null") : memory },
    };
    QStringList pairs;
    for (const auto &[name, value] : facts)
        pairs << QLatin1StringView(name) + QStringLiteral(": ") + value;
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QStringList displays()
{
    QStringList lines;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return lines;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen *screen = screens.at(i);
        const QRect whole = screen->geometry();
        const QRect visible = screen->availableGeometry();
        nlohmann::ordered_json display;
        display["id"] = i;
        display["name"] = screen->name().isEmpty() ? nlohmann::ordered_json()
                                                   : nlohmann::ordered_json(utf8(screen->name()));
        display["size"] = { { "width", whole.width() }, { "height", whole.height() } };
        display["visiblePosition"] = { { "dx", visible.x() }, { "dy", visible.y() } };
        display["visibleSize"] = { { "width", visible.width() }, { "height", visible.height() } };
        display["scaleFactor"] = screen->devicePixelRatio();
        lines << QString::fromStdString(display.dump());
    }
    return lines;
}

} // namespace SystemFacts
