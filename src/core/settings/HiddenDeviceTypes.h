#pragma once

#include <QList>

#include "core/records/DeviceType.h"

// The hidden-device-types setting is a bit mask: bit n hides the DeviceType with index n.
qint64 hiddenDeviceTypesMask(const QList<DeviceType> &types);
// The types whose bit is set, in the order of DeviceType.
QList<DeviceType> hiddenDeviceTypes(qint64 mask);
