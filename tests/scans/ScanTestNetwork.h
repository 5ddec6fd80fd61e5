#pragma once

// The network the scanner tests scan: a veth pair in the test's own namespace (scripts/isolated)
// whose addresses the tests choose. Every other host of a subnet in use is routed "unreachable",
// so a request to it fails at once instead of waiting for a time-out, and nothing leaves the
// namespace in any case.

#include <QFile>
#include <QStringList>
#include <QtTest>

#include "../netinfra/NetinfraTestTools.h"

namespace scantest {

inline const QString kLink = QStringLiteral("orvscan0");

// True only inside the private network namespace that scripts/isolated made for this test.
inline bool inIsolatedNamespace()
{
    const QByteArray expected = qgetenv("ORVANTA_ISOLATED_NETNS");
    return !expected.isEmpty()
        && QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net"))
               .endsWith(QString::fromLocal8Bit(expected));
}

inline bool createLink()
{
    return netinfra::ip(QStringLiteral("link add %1 type veth peer name orvscan1").arg(kLink))
        && netinfra::ip(QStringLiteral("link set %1 up").arg(kLink))
        && netinfra::ip(QStringLiteral("link set orvscan1 up"));
}

// Adds `address` (a /24) to the link, with the other hosts of its /24 unreachable.
inline bool addAddress(const QString &address)
{
    if (!netinfra::ip(QStringLiteral("addr add %1/24 dev %2").arg(address, kLink)))
        return false;
    const QString subnet = address.section(QLatin1Char('.'), 0, 2);
    for (const char *half : { ".0/25", ".128/25" }) {
        // Already there when another address of the subnet came first.
        netinfra::run(QStringLiteral("ip"),
            { QStringLiteral("route"), QStringLiteral("replace"), QStringLiteral("unreachable"),
                subnet + QLatin1String(half) });
    }
    return true;
}

// Removes every address of the link and the unreachable routes.
inline bool clearAddresses()
{
    return netinfra::ip(QStringLiteral("addr flush dev %1").arg(kLink))
        && netinfra::ip(QStringLiteral("route flush type unreachable"));
}

} // namespace scantest

#define REQUIRE_ISOLATED_NAMESPACE()                                                                         \
    do {                                                                                                     \
        if (!scantest::inIsolatedNamespace())                                                                \
            QSKIP("changes network interfaces: run it through scripts/isolated");                            \
    } while (false)
