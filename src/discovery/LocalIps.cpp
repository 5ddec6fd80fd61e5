#include "discovery/LocalIps.h"

#include <exception>

#include <QHostAddress>
#include <QNetworkInterface>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/native/InterfaceAddressList.h"
#include "discovery/IpRange.h"

namespace {

// The test looks at the last two characters only, so ".11" and ".21" do not count.
bool endsWithDotOne(const QString &address)
{
    return address.endsWith(QStringLiteral(".1"));
}

QString listText(const QList<QString> &items)
{
    return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

QList<NetworkInterfaceInfo> systemInterfaces()
{
    QList<NetworkInterfaceInfo> result;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isLinkLocal())
                continue;
            result.append(NetworkInterfaceInfo {
                .address = ip.toString(),
                .interfaceName = interface.name(),
                .interfaceIndex = interface.index(),
                .prefixLength = std::nullopt,
                .isUp = true,
                .isPreferred = true,
            });
        }
    }
    return result;
}

} // namespace

bool isPrivateIpv4(const QString &address)
{
    const std::optional<quint32> value = exactIpToInt(address);
    return value && isPrivate(*value);
}

bool isLegacyScanInterface(const NetworkInterfaceInfo &info)
{
    return info.isUp && info.isPreferred && info.prefixLength != 32;
}

QList<QString> orderLocalIps(const QList<QString> &addresses, const std::optional<QString> &preferred)
{
    QList<QString> ordered;
    if (!preferred) {
        ordered = addresses;
    } else if (addresses.isEmpty()) {
        return { *preferred };
    } else {
        ordered.append(*preferred);
        for (const QString &address : addresses) {
            if (!ordered.contains(address))
                ordered.append(address);
        }
    }
    const auto score = [&](const QString &address) {
        if (endsWithDotOne(address))
            return 0;
        return preferred && address == *preferred ? 10 : 1;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
        [&](const QString &left, const QString &right) { return score(left) > score(right); });
    return ordered;
}

QList<NetworkInterfaceInfo> listNativeInterfaces()
{
    QList<NetworkInterfaceInfo> result;
    try {
        for (const InterfaceAddress &address : listInterfaceAddresses()) {
            if (!address.isLoopback)
                result.append(NetworkInterfaceInfo::fromMap(address.toMap()));
        }
    } catch (const std::invalid_argument &) {
        return systemInterfaces();
    }
    if (result.isEmpty())
        return systemInterfaces();
    return result;
}

std::optional<QString> preferredLocalAddress(const QList<NetworkInterfaceInfo> &interfaces)
{
    for (const NetworkInterfaceInfo &info : interfaces) {
        if (info.isUp && info.isPreferred && isPrivateIpv4(info.address))
            return info.address;
    }
    return std::nullopt;
}

LocalIps selectLocalIps(const QList<NetworkInterfaceInfo> &interfaces, std::optional<QString> preferred)
{
    if (preferred && !isPrivateIpv4(*preferred))
        preferred.reset();

    QList<NetworkInterfaceInfo> candidates;
    QList<QString> ignored;
    for (const NetworkInterfaceInfo &info : interfaces) {
        if (!isPrivateIpv4(info.address))
            continue;
        if (info.isUp && info.isPreferred)
            candidates.append(info);
        if (!isLegacyScanInterface(info))
            ignored.append(info.toString());
    }
    if (!ignored.isEmpty())
        qCInfo(lcNetworkInfo, "%s",
            qUtf8Printable(QStringLiteral("Ignoring automatic legacy scan addresses: ") + listText(ignored)));

    QList<QString> candidateIps;
    QList<QString> legacyIps;
    bool preferredIsSingleHost = false;
    for (const NetworkInterfaceInfo &info : candidates) {
        candidateIps.append(info.address);
        if (isLegacyScanInterface(info))
            legacyIps.append(info.address);
        else if (preferred && info.address == *preferred)
            preferredIsSingleHost = true;
    }
    return LocalIps {
        .localIps = orderLocalIps(candidateIps, preferred),
        .legacyScanIps = orderLocalIps(legacyIps, preferredIsSingleHost ? std::nullopt : preferred),
    };
}

LocalIps getLocalIps()
{
    QList<NetworkInterfaceInfo> interfaces;
    try {
        interfaces = listNativeInterfaces();
    } catch (const std::exception &error) {
        logInfo(lcNetworkInfo, QStringLiteral("Failed to get network interfaces"),
            QString::fromStdString(error.what()));
    }
    return selectLocalIps(interfaces, preferredLocalAddress(interfaces));
}
