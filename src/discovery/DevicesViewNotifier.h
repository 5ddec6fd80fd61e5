#pragma once

#include <QObject>

#include "discovery/DevicesView.h"

class NearbyDevicesNotifier;
class PairedDevicesNotifier;
class SettingsNotifier;

// Holder of the devices view. It is computed anew when the nearby devices, the paired list or the
// pair (hideUnpaired, hideDeviceTypes) of the settings change; other settings leave it alone.
class DevicesViewNotifier : public QObject
{
    Q_OBJECT

public:
    DevicesViewNotifier(const NearbyDevicesNotifier &nearby, const PairedDevicesNotifier &paired,
        const SettingsNotifier &settings, QObject *parent = nullptr);

    const DevicesView &state() const { return m_state; }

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
    Filter m_filter;
    DevicesView m_state;
};
