#pragma once

#include <QString>

#include "core/records/DeviceType.h"

class TextCatalog;

// The display name of a device type in the given catalogue ("Windows", "This Device", ...).
QString deviceTypeLabel(const TextCatalog &catalog, DeviceType type);
