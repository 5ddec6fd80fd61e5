#pragma once

#include <optional>

#include <QCoro/QCoroTask>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

class CaptureRequester;
class PairedDevicesNotifier;
class SettingsNotifier;

// The two calls a device card makes: capture a device, and remember the display chosen for a
// paired one. The screens reach them through std::functions.
class CaptureOperations
{
public:
    CaptureOperations(
        CaptureRequester &requester, PairedDevicesNotifier &pairedDevices, SettingsNotifier &settings);

    // Asks the device for a capture in the capture page's mode, of `display` (none: the first).
    // The display is remembered on the paired record afterwards, also when the request failed.
    QCoro::Task<void> captureDevice(Device device, std::optional<qint64> display);
    // Remembers `display` (or none) as the chosen display of the paired device.
    QCoro::Task<void> setDisplay(FavoriteDevice record, std::optional<qint64> display);

private:
    CaptureRequester &m_requester;
    PairedDevicesNotifier &m_pairedDevices;
    SettingsNotifier &m_settings;
};
