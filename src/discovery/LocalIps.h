#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "discovery/NetworkInterfaceInfo.h"

// This device's usable IPv4 addresses: the ones peers reach it on, and the ones whose subnets
// the automatic legacy scan may sweep.
struct LocalIps
{
    QList<QString> localIps;
    QList<QString> legacyScanIps;

    bool operator==(const LocalIps &) const = default;
};

// 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16, written as four decimal bytes.
bool isPrivateIpv4(const QString &address);

// Up, preferred, and not a single-host (/32) address: its subnet is worth a scan.
bool isLegacyScanInterface(const NetworkInterfaceInfo &info);

// Orders addresses for display and use: the preferred address first unless it ends with ".1",
// then the others, with addresses ending with ".1" (routers, mostly; hosts rarely) last.
QList<QString> orderLocalIps(const QList<QString> &addresses, const std::optional<QString> &preferred);

// The interface addresses from the native host, without loopback interfaces; when it gives
// nothing usable, the system's interface list without loopback and link-local addresses.
QList<NetworkInterfaceInfo> listNativeInterfaces();

// The address that stands for the "main" connection: the first up, preferred, private address.
// (Linux has no single Wi-Fi address to ask for; this is what the ordering favours instead.)
std::optional<QString> preferredLocalAddress(const QList<NetworkInterfaceInfo> &interfaces);

// The addresses from the given interfaces with `preferred` favoured. Logs the private addresses
// that the legacy scan ignores.
LocalIps selectLocalIps(const QList<NetworkInterfaceInfo> &interfaces, std::optional<QString> preferred);

// selectLocalIps over listNativeInterfaces with its preferred address; an interface list that
// cannot be read counts as empty.
LocalIps getLocalIps();
