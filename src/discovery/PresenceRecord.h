#pragma once

#include <optional>

#include "discovery/DiscoveryClock.h"

// Where a peer was sighted without being asked: a UDP announcement or an mDNS service.
enum class PresenceSource { udp, mdns };

// When one peer (by fingerprint) was last reached and last sighted. The heartbeat decides from
// it how often to re-check the peer and how many failed checks it survives.
struct PresenceRecord
{
    static constexpr qint64 kRecentSightingMs = 300'000;

    std::optional<DiscoveryTime> lastContact;
    std::optional<DiscoveryTime> lastUdpSighting;
    std::optional<DiscoveryTime> lastMdnsSighting;
    std::optional<DiscoveryTime> lastHeartbeat;
    int failures = 0;

    bool operator==(const PresenceRecord &) const = default;

    // The later of the two sightings, or the one there is.
    std::optional<DiscoveryTime> latestSighting() const;
    // A sighting at most 300 s before `now`.
    bool hasRecentSighting(DiscoveryTime now) const;
};
