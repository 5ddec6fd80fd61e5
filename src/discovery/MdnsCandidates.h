#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "discovery/MdnsService.h"

// Which addresses of a browsed service are worth a hello, best first.

// How likely `candidate` is reachable from here: 1000 for the address the device is already
// registered at, 900 - i / 700 - i for the same /24 / /16 as local address number i, 300 for a
// private, 100 for a link-local, 0 for any other address.
int rankEndpoint(
    const QString &candidate, const QList<QString> &localIps, const std::optional<QString> &knownIp);

// The service's "ip4" entries, then its resolved addresses, without repeats, ordered by
// rankEndpoint (ties keep that order). "ip4" is the peer's own claim: only its private and
// link-local entries are taken, so a service cannot point us at hosts outside the local network.
QStringList candidateEndpoints(
    const MdnsService &service, const QList<QString> &localIps, const std::optional<QString> &knownIp);
