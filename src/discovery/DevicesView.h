#pragma once

#include <QList>

#include "core/records/Device.h"
#include "core/records/DeviceType.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/NearbyDevicesState.h"

// What the capture page lists: the nearby devices of its main list and of its "Show more"
// section, paired ones first in the user's order. Phones and tablets are in neither list: they
// can ask for captures but cannot be captured.
struct DevicesView
{
    QList<Device> visible;
    QList<Device> hidden;
    QList<FavoriteDevice> paired;
    bool scanningNow = false;
    QList<DeviceType> hiddenTypes; // in DeviceType order

    bool operator==(const DevicesView &) const = default;
};

// The view of the nearby devices (in the order the state holds them), the paired list as stored
// and the two settings "hide_unpaired" and "hide_device_types" (a mask).
DevicesView computeDevicesView(const NearbyDevicesState &nearby, const QList<FavoriteDevice> &paired,
    bool hideUnpaired, qint64 hideDeviceTypes);
