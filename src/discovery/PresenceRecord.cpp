#include "discovery/PresenceRecord.h"

std::optional<DiscoveryTime> PresenceRecord::latestSighting() const
{
    if (lastUdpSighting && lastMdnsSighting)
        return std::max(*lastUdpSighting, *lastMdnsSighting);
    return lastUdpSighting ? lastUdpSighting : lastMdnsSighting;
}

bool PresenceRecord::hasRecentSighting(DiscoveryTime now) const
{
    const std::optional<DiscoveryTime> latest = latestSighting();
    return latest && millisBetween(*latest, now) <= kRecentSightingMs;
}
