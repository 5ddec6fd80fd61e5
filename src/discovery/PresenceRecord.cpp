#include "discovery/PresenceRecord.h"

std::optional<QDateTime> PresenceRecord::latestSighting() const
{
    if (lastUdpSighting && lastMdnsSighting)
        return std::max(*lastUdpSighting, *lastMdnsSighting);
    return lastUdpSighting ? lastUdpSighting : lastMdnsSighting;
}

bool PresenceRecord::hasRecentSighting(const QDateTime &now) const
{
    const std::optional<QDateTime> latest = latestSighting();
    return latest && latest->msecsTo(now) <= kRecentSightingMs;
}
