#include "core/settings/SettingsNotifier.h"

#include "core/settings/HiddenDeviceTypes.h"

SettingsState readSettingsState(const PreferencesStore &store)
{
    SettingsState state;
    forEachSetting([&](const auto &setting) { state.*setting.field = store.read(setting); });
    return state;
}

SettingsNotifier::SettingsNotifier(
    std::shared_ptr<PreferencesStore> store, LocaleSwitch switchLocale, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_state(readSettingsState(*m_store))
    , m_switchLocale(std::move(switchLocale))
{ }

void SettingsNotifier::replaceState(SettingsState next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void SettingsNotifier::setHideDeviceTypes(const QList<DeviceType> &types)
{
    setHideDeviceTypesMask(hiddenDeviceTypesMask(types));
}
