#include "core/records/NearbyDevicesState.h"

#include "core/records/Clearable.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

NearbyDevicesState NearbyDevicesState::copyWith(const Changes &changes) const
{
    NearbyDevicesState copy = *this;
    applyReplacement(changes.runningIps, copy.runningIps);
    applyReplacement(changes.devices, copy.devices);
    applyReplacement(changes.scanningNow, copy.scanningNow);
    return copy;
}

QString NearbyDevicesState::toString() const
{
    return RecordText(typeName)
        .field("runningIps", runningIps)
        .field("devices", devices)
        .field("scanningNow", scanningNow)
        .field("discoverable", discoverable)
        .toString();
}

size_t qHash(const NearbyDevicesState &state, size_t seed) noexcept
{
    return hashFields(seed, state.runningIps, state.devices, state.scanningNow, state.discoverable);
}
