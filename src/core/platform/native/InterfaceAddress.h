#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// One IPv4 address of one network interface of this computer.
struct InterfaceAddress
{
    QString address;
    QString interfaceName;
    int interfaceIndex = 0;
    std::optional<int> prefixLength;
    QString netmask;
    bool isUp = false;
    bool isRunning = false;
    bool isLoopback = false;
    bool isMulticast = false;
    bool isPointToPoint = false;
    // The address may be used for new connections: not deprecated (its preferred lifetime has not
    // run out).
    bool isPreferred = false;

    bool operator==(const InterfaceAddress &) const = default;

    // The form the interface-address channel answers with: "address", "interfaceName",
    // "interfaceIndex", "prefixLength" (null when not known), "isUp", "isPreferred".
    QVariantMap toMap() const;
};
