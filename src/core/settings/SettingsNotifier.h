#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QList>
#include <QObject>

#include "core/records/DeviceType.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsState.h"

// The settings as read from the preference store: absent keys and unusable values give the
// defaults, a theme mode that names none gives system, a language tag that names no AppLocale
// gives none.
SettingsState readSettingsState(const PreferencesStore &store);

// Holder of the settings. Every setter first stores its key, then replaces the state with a
// copy of the state current at that moment in which its one field differs; stateChanged is
// emitted only when the new state differs. A write that fails throws PreferencesError and the
// state keeps its old value. Besides the language switch of setLocale nothing else happens in a
// setter: restarting the server, discovery or the tray is the caller's business afterwards.
class SettingsNotifier : public QObject
{
    Q_OBJECT

public:
    // Switches the texts to a language, or for none to the device's language.
    using LocaleSwitch = std::function<void(std::optional<AppLocale> locale)>;

    // setLocale calls `switchLocale` before it stores the language; without it the language is
    // only stored.
    explicit SettingsNotifier(
        std::shared_ptr<PreferencesStore> store, LocaleSwitch switchLocale = {}, QObject *parent = nullptr);

    const SettingsState &state() const { return m_state; }

    // Stores one setting and replaces the state; every setter below comes here.
    template <typename T, typename Form, typename Check>
    void set(const Setting<T, Form, Check> &setting, const T &value);

    // One setter per line of SettingsList.h, named there: setAlias(const QString &), setPort(qint64),
    // ..., setLocale(std::optional<AppLocale>) (which first switches the texts, or for none makes
    // them follow the device's language), setHideDeviceTypesMask(qint64).
#define ORVANTA_SETTING_SETTER(Type, field, setter, ...)                                                     \
    void setter(SettingArgument<Type> value)                                                                 \
    {                                                                                                        \
        set(Settings::field, value);                                                                         \
    }
    ORVANTA_SETTINGS(ORVANTA_SETTING_SETTER)
#undef ORVANTA_SETTING_SETTER

    // The device types to hide, stored as their mask.
    void setHideDeviceTypes(const QList<DeviceType> &types);

Q_SIGNALS:
    void stateChanged(const SettingsState &state);

private:
    void replaceState(SettingsState next);

    std::shared_ptr<PreferencesStore> m_store;
    SettingsState m_state;
    LocaleSwitch m_switchLocale;
};

template <typename T, typename Form, typename Check>
void SettingsNotifier::set(const Setting<T, Form, Check> &setting, const T &value)
{
    // A language is put in force before it is stored; when the write then fails the texts show it
    // while the setting keeps the old one.
    if constexpr (std::is_same_v<T, std::optional<AppLocale>>) {
        if (m_switchLocale)
            m_switchLocale(value);
    }
    m_store->write(setting, value);
    SettingsState next = m_state;
    // What the store reads back, as the next start will: a colour keeps its 8-bit channels only.
    next.*setting.field = m_store->read(setting);
    replaceState(std::move(next));
}
