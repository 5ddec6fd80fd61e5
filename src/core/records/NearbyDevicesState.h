#pragma once

#include <map>
#include <optional>
#include <set>

#include <QString>

#include "core/records/Device.h"

// The devices found on the network.
struct NearbyDevicesState
{
    std::set<QString> runningIps; // addresses a scan is checking right now
    std::map<QString, Device> devices; // one per address
    bool scanningNow = false;
    bool discoverable = true;

    bool operator==(const NearbyDevicesState &) const = default;

    struct Changes
    {
        std::optional<std::set<QString>> runningIps;
        std::optional<std::map<QString, Device>> devices;
        std::optional<bool> scanningNow;
    };
    NearbyDevicesState copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "NearbyDevicesState";
    QString toString() const;
};

size_t qHash(const NearbyDevicesState &state, size_t seed = 0) noexcept;
