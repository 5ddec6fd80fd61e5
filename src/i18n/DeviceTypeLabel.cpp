#include "i18n/DeviceTypeLabel.h"

#include "i18n/TextCatalog.h"

QString deviceTypeLabel(const TextCatalog &catalog, DeviceType type)
{
    return catalog.deviceTypes().value(static_cast<int>(type));
}
