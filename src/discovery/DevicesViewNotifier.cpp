#include "discovery/DevicesViewNotifier.h"

#include "core/settings/SettingsNotifier.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "protocol/pairing/PairedDevicesNotifier.h"

DevicesViewNotifier::DevicesViewNotifier(const NearbyDevicesNotifier &nearby,
    const PairedDevicesNotifier &paired, const SettingsNotifier &settings, QObject *parent)
    : QObject(parent)
    , m_nearby(nearby)
    , m_paired(paired)
    , m_settings(settings)
    , m_filter(currentFilter())
    , m_state(
          computeDevicesView(nearby.state(), paired.state(), m_filter.hideUnpaired, m_filter.hideDeviceTypes))
{
    connect(&nearby, &NearbyDevicesNotifier::stateChanged, this, &DevicesViewNotifier::recompute);
    connect(&paired, &PairedDevicesNotifier::stateChanged, this, &DevicesViewNotifier::recompute);
    connect(&settings, &SettingsNotifier::stateChanged, this, &DevicesViewNotifier::settingsChanged);
}

DevicesViewNotifier::Filter DevicesViewNotifier::currentFilter() const
{
    const SettingsState &settings = m_settings.state();
    return { settings.hideUnpaired, settings.hideDeviceTypes };
}

void DevicesViewNotifier::settingsChanged()
{
    const Filter filter = currentFilter();
    if (filter == m_filter)
        return;
    m_filter = filter;
    recompute();
}

void DevicesViewNotifier::recompute()
{
    DevicesView view = computeDevicesView(
        m_nearby.state(), m_paired.state(), m_filter.hideUnpaired, m_filter.hideDeviceTypes);
    if (view == m_state)
        return;
    m_state = std::move(view);
    Q_EMIT stateChanged();
}
