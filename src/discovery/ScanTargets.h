#pragma once

#include <map>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "discovery/IpRange.h"

// Which hosts the active scans ask, and how many at a time. Pure functions, so the choices can
// be checked without a network.

// Requests one scan keeps open at once: 85 on desktop platforms, 64 elsewhere.
inline constexpr int kDesktopScanLimit = 85;
inline constexpr int kMobileScanLimit = 64;
int scanLimit(bool desktop);
int scanLimit();

// The limit of each subnet scan when `subnetCount` of them run at once on a desktop platform:
// together they keep at most 256 requests open, and each asks at least one host at a time.
int parallelSubnetLimit(qsizetype subnetCount);

// One address per distinct /24, the first of each, in the given order. Text that is no IPv4
// address is left out.
QStringList localSubnets(const QStringList &addresses);

// The hosts of `range` worth asking, in order: the last octet is neither 0 nor 255 and the
// address is not in `skipped` (paired and already known addresses).
std::vector<quint32> rangeScanHosts(const IpRange &range, const QSet<QString> &skipped);

// The hosts 1 to 254 of the /24 of `localAddress`, without the local address itself and without
// those in `skipped`.
QStringList subnetScanHosts(const QString &localAddress, const QSet<QString> &skipped);

// The paired records to ask again: those whose address holds no nearby device, one per address
// (the first record of the list with that address).
QList<FavoriteDevice> pairedRecheckTargets(
    const QList<FavoriteDevice> &paired, const std::map<QString, Device> &devices);
