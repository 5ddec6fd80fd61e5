#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "discovery/DevicesView.h"

class NearbyDevicesNotifier;
class PairedDevicesNotifier;
class SettingsNotifier;

// What a tap on a device card does; the capture side provides both. One left unset does nothing.
struct DevicesViewOperations
{
    // Captures `device` (a display of it, or none for the whole default) and remembers the display
    // in its paired record.
    std::function<QCoro::Task<void>(Device device, std::optional<qint64> display)> captureDevice;
    // Stores the display to capture from this paired device next time.
    std::function<QCoro::Task<void>(FavoriteDevice record, std::optional<qint64> display)> setDisplay;
};

// Holder of the devices view. It is computed anew when the nearby devices, the paired list or the
// pair (hideUnpaired, hideDeviceTypes) of the settings change; other settings leave it alone.
class DevicesViewNotifier : public QObject
{
    Q_OBJECT

public:
    DevicesViewNotifier(const NearbyDevicesNotifier &nearby, const PairedDevicesNotifier &paired,
        const SettingsNotifier &settings, DevicesViewOperations operations = {}, QObject *parent = nullptr);

    const DevicesView &state() const { return m_state; }
    // The capture side links its operations once it exists.
    void setOperations(DevicesViewOperations operations);

    QCoro::Task<void> captureDevice(Device device, std::optional<qint64> display);
    QCoro::Task<void> setDisplay(FavoriteDevice record, std::optional<qint64> display);

Q_SIGNALS:
    void stateChanged();

private:
    struct Filter
    {
        bool hideUnpaired = false;
        qint64 hideDeviceTypes = 0;
        bool operator==(const Filter &) const = default;
    };
    Filter currentFilter() const;
    void recompute();
    void settingsChanged();

    const NearbyDevicesNotifier &m_nearby;
    const PairedDevicesNotifier &m_paired;
    const SettingsNotifier &m_settings;
    DevicesViewOperations m_operations;
    Filter m_filter;
    DevicesView m_state;
};
