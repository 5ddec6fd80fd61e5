#include "protocol/capture/CaptureOperations.h"

#include "core/settings/SettingsNotifier.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

CaptureOperations::CaptureOperations(
    CaptureRequester &requester, PairedDevicesNotifier &pairedDevices, SettingsNotifier &settings)
    : m_requester(requester)
    , m_pairedDevices(pairedDevices)
    , m_settings(settings)
{ }

QCoro::Task<void> CaptureOperations::captureDevice(Device device, std::optional<qint64> display)
{
    const std::optional<FavoriteDevice> record = m_pairedDevices.findByFingerprint(device.fingerprint);
    QCoro::Task<void> request
        = m_requester.requestCapture(device, record, m_settings.state().captureMode, display);
    co_await request;
    if (record && record->monitor != display) {
        // The record is read again: the request may have taken long, and the user may have
        // renamed or unpaired the device meanwhile.
        const std::optional<FavoriteDevice> current = m_pairedDevices.findByFingerprint(device.fingerprint);
        if (current)
            co_await setDisplay(*current, display);
    }
}

QCoro::Task<void> CaptureOperations::setDisplay(FavoriteDevice record, std::optional<qint64> display)
{
    QCoro::Task<void> storing = m_pairedDevices.addOrReplacePairedDevice(
        record.copyWith({ .monitor = Clearable<qint64>(display) }));
    co_await storing;
}
