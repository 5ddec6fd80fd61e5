#include "core/records/NetworkState.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

QString NetworkState::toString() const
{
    return RecordText(typeName).field("localIps", localIps).field("initialized", initialized).toString();
}

size_t qHash(const NetworkState &state, size_t seed) noexcept
{
    return hashFields(seed, state.localIps, state.initialized);
}
