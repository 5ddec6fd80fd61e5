#include "discovery/ScanTargets.h"

#include <algorithm>
#include <optional>

#include "core/platform/Platform.h"

int scanLimit(bool desktop)
{
    return desktop ? kDesktopScanLimit : kMobileScanLimit;
}

int scanLimit()
{
    return scanLimit(isDesktop());
}

int parallelSubnetLimit(qsizetype subnetCount)
{
    const qsizetype share = subnetCount > 0 ? 256 / subnetCount : 256;
    return int(std::min<qsizetype>(kDesktopScanLimit, std::max<qsizetype>(1, share)));
}

QStringList localSubnets(const QStringList &addresses)
{
    QStringList kept;
    QSet<quint32> seen;
    for (const QString &address : addresses) {
        const std::optional<quint32> value = ipToInt(address);
        if (!value)
            continue;
        const quint32 subnet = *value & 0xFFFFFF00u;
        if (seen.contains(subnet))
            continue;
        seen.insert(subnet);
        kept.append(address);
    }
    return kept;
}

std::vector<quint32> rangeScanHosts(const IpRange &range, const QSet<QString> &skipped)
{
    std::vector<quint32> hosts;
    for (quint32 offset = 0; offset < range.size(); ++offset) {
        const quint32 address = range.start + offset;
        const quint32 lastOctet = address & 0xFFu;
        if (lastOctet == 0 || lastOctet == 255)
            continue;
        if (skipped.contains(intToIp(address)))
            continue;
        hosts.push_back(address);
    }
    return hosts;
}

QStringList subnetScanHosts(const QString &localAddress, const QSet<QString> &skipped)
{
    const std::optional<quint32> local = ipToInt(localAddress);
    if (!local)
        return {};
    const quint32 base = *local & 0xFFFFFF00u;
    QStringList hosts;
    for (quint32 host = 1; host <= 254; ++host) {
        const quint32 address = base + host;
        if (address == *local)
            continue;
        const QString text = intToIp(address);
        if (!skipped.contains(text))
            hosts.append(text);
    }
    return hosts;
}

QList<FavoriteDevice> pairedRecheckTargets(
    const QList<FavoriteDevice> &paired, const std::map<QString, Device> &devices)
{
    QList<FavoriteDevice> targets;
    QSet<QString> asked;
    for (const FavoriteDevice &record : paired) {
        // A later record with an address seen before is the same host: asking it once is enough.
        if (asked.contains(record.ip))
            continue;
        asked.insert(record.ip);
        if (!devices.contains(record.ip))
            targets.append(record);
    }
    return targets;
}
