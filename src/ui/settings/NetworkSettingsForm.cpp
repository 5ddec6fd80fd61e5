#include "ui/settings/NetworkSettingsForm.h"

#include <QStringList>

#include "core/settings/Setting.h"
#include "discovery/IpRange.h"

namespace {

std::optional<qint64> readPort(const QString &text)
{
    bool ok = false;
    const qint64 port = text.toLongLong(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool isMulticastGroup(const QString &text)
{
    const std::optional<quint32> address = ipToInt(text);
    return address && (*address >> 28) == 0xE;
}

NetworkSettingsReading refuse(NetworkSettingsError::Field field, const char *textKey)
{
    return { std::nullopt, NetworkSettingsError { field, QString::fromLatin1(textKey) } };
}

} // namespace

NetworkSettingsReading readNetworkSettingsForm(const NetworkSettingsForm &form)
{
    using Field = NetworkSettingsError::Field;
    NetworkSettingsValues values;

    const QString portText = form.port.trimmed();
    if (portText.isEmpty()) {
        values.port = Settings::port.absent();
    } else if (const auto port = readPort(portText)) {
        values.port = *port;
    } else {
        return refuse(Field::port, "errors.invalidPort");
    }

    const QStringList pieces = form.multicast.trimmed().split(QLatin1Char(':'));
    if (pieces.size() > 2 || !isMulticastGroup(pieces[0].trimmed()))
        return refuse(Field::multicast, "errors.invalidMulticastGroup");
    values.multicastGroup = pieces[0].trimmed();
    if (pieces.size() == 2) {
        values.multicastPort = readPort(pieces[1].trimmed());
        if (!values.multicastPort)
            return refuse(Field::multicast, "errors.invalidPort");
    }

    const QString range = form.range.trimmed();
    if (!range.isEmpty()) {
        if (!parseIpRange(range))
            return refuse(Field::range, "errors.invalidIpRange");
        values.scanIpRange = range;
    }
    return { values, std::nullopt };
}

QString multicastText(const QString &group, std::optional<qint64> port)
{
    return port ? group + QLatin1Char(':') + QString::number(*port) : group;
}
