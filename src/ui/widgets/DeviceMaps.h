#pragma once

#include <optional>

#include <QVariantMap>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

// How the pairing screens see devices and paired records: plain maps with the record's field
// names (deviceType as its index), an absent optional field left out, and "name", the text the
// screens show for the device, on one line.

QVariantMap deviceToMap(const Device &device);
// Nothing when the map lacks an address, a port in 1-65535 or a fingerprint.
std::optional<Device> deviceFromMap(const QVariantMap &map);

QVariantMap favoriteToMap(const FavoriteDevice &record);
// `record` with the options the user may change on the screens taken from `map`: editedAlias
// (absent or empty: none), allowCapture and hideDevice. Everything else stays as it is.
FavoriteDevice withUserOptions(const FavoriteDevice &record, const QVariantMap &map);
