#include "discovery/DevicesView.h"

#include <algorithm>

#include "core/settings/HiddenDeviceTypes.h"

namespace {

const FavoriteDevice *recordOf(const QList<FavoriteDevice> &paired, const QString &fingerprint)
{
    const auto found = std::find_if(paired.cbegin(), paired.cend(),
        [&](const FavoriteDevice &record) { return record.fingerprint == fingerprint; });
    return found == paired.cend() ? nullptr : &*found;
}

// Paired devices move to the front in the order of the paired list; the others keep their order
// behind them.
void orderByPairedList(QList<Device> &devices, const QList<FavoriteDevice> &paired)
{
    qsizetype front = 0;
    for (const FavoriteDevice &record : paired) {
        const auto found = std::find_if(devices.cbegin(), devices.cend(),
            [&](const Device &device) { return device.fingerprint == record.fingerprint; });
        if (found == devices.cend())
            continue;
        const qsizetype at = found - devices.cbegin();
        if (front < at)
            devices.move(at, front);
        ++front;
    }
}

} // namespace

DevicesView computeDevicesView(const NearbyDevicesState &nearby, const QList<FavoriteDevice> &paired,
    bool hideUnpaired, qint64 hideDeviceTypes)
{
    DevicesView view;
    view.paired = paired;
    view.scanningNow = nearby.scanningNow;
    view.hiddenTypes = hiddenDeviceTypes(hideDeviceTypes);
    for (const auto &[ip, device] : nearby.devices) {
        if (!isNotMobile(device.deviceType))
            continue;
        const FavoriteDevice *record = recordOf(paired, device.fingerprint);
        const bool hidden
            = view.hiddenTypes.contains(device.deviceType) || (record ? record->hideDevice : hideUnpaired);
        (hidden ? view.hidden : view.visible).append(device);
    }
    orderByPairedList(view.visible, paired);
    orderByPairedList(view.hidden, paired);
    return view;
}
