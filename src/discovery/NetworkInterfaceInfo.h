#pragma once

#include <optional>
#include <stdexcept>

#include <QString>
#include <QVariantMap>

// One IPv4 address of one network interface, as discovery sees it.
struct NetworkInterfaceInfo
{
    QString address;
    QString interfaceName;
    int interfaceIndex = 0;
    std::optional<int> prefixLength; // absent when the source does not tell it
    bool isUp = false;
    bool isPreferred = false;

    bool operator==(const NetworkInterfaceInfo &) const = default;

    // Reads the interface-address channel's form: "address", "interfaceName", "interfaceIndex",
    // "prefixLength" (null when unknown), "isUp", "isPreferred". Every key must be there with
    // its type, else std::invalid_argument.
    static NetworkInterfaceInfo fromMap(const QVariantMap &map);

    // "192.168.1.5/24 (eth0 #2, up: true, preferred: true)"; the prefix reads null when absent.
    QString toString() const;
};
