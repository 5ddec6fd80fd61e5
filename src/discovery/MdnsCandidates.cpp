#include "discovery/MdnsCandidates.h"

#include <algorithm>

#include "discovery/IpRange.h"

namespace {

// The first local address (by position) that shares the candidate's network under `mask`.
std::optional<int> firstLocalInSameNet(quint32 candidate, const QList<QString> &localIps, quint32 mask)
{
    for (int i = 0; i < localIps.size(); ++i) {
        const std::optional<quint32> local = exactIpToInt(localIps[i]);
        if (local && (*local & mask) == (candidate & mask))
            return i;
    }
    return std::nullopt;
}

} // namespace

int rankEndpoint(
    const QString &candidate, const QList<QString> &localIps, const std::optional<QString> &knownIp)
{
    if (knownIp && candidate == *knownIp)
        return 1000;
    const std::optional<quint32> address = exactIpToInt(candidate);
    if (!address)
        return 0;
    if (const std::optional<int> i = firstLocalInSameNet(*address, localIps, 0xFFFFFF00u))
        return 900 - *i;
    if (const std::optional<int> i = firstLocalInSameNet(*address, localIps, 0xFFFF0000u))
        return 700 - *i;
    if (isLinkLocal(*address))
        return 100;
    if (isPrivateOrLinkLocal(*address))
        return 300;
    return 0;
}

QStringList candidateEndpoints(
    const MdnsService &service, const QList<QString> &localIps, const std::optional<QString> &knownIp)
{
    QStringList gathered;
    const auto add = [&gathered](const QString &entry) {
        if (exactIpToInt(entry) && !gathered.contains(entry))
            gathered.append(entry);
    };
    const QString ip4 = service.txt.value(QStringLiteral("ip4"));
    for (const QString &piece : ip4.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = piece.trimmed();
        const std::optional<quint32> address = exactIpToInt(entry);
        if (address && isPrivateOrLinkLocal(*address))
            add(entry);
    }
    for (const QString &address : service.addresses)
        add(address);

    QList<std::pair<int, QString>> ranked;
    ranked.reserve(gathered.size());
    for (const QString &entry : gathered)
        ranked.append({ rankEndpoint(entry, localIps, knownIp), entry });
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const auto &left, const auto &right) { return left.first > right.first; });

    QStringList ordered;
    ordered.reserve(ranked.size());
    for (const auto &[score, entry] : ranked)
        ordered.append(entry);
    return ordered;
}
