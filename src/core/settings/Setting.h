#pragma once

#include <optional>
#include <type_traits>

#include <QLatin1StringView>

#include "core/settings/SettingChecks.h"
#include "core/settings/SettingsState.h"
#include "core/settings/StoredForms.h"

// One line of SettingsList.h as a value, for the code that treats every setting alike: the store
// reads and writes any setting through it, the settings page's model names each one to QML, and
// the tests walk them all. `Value` is the field's type; `StoredAs` and `Check` are the line's
// stored form and check.
template <typename T, typename Form, typename CheckType> struct Setting
{
    using Value = T;
    using StoredAs = Form;
    using Check = CheckType;

    // The field's name, as the text form and QML know it.
    const char *name;
    QLatin1StringView key;
    T SettingsState::*field;

    // The value of an absent key: the field's initial value.
    T absent() const { return SettingsState {}.*field; }
};

// Each setting by its field's name: Settings::port, Settings::includeCursor, ...
namespace Settings {
#define ORVANTA_SETTING_DESCRIPTION(Type, field, setter, key, absent, storedAs, check)                       \
    inline constexpr Setting<Type, StoredAs::storedAs, SettingCheck::check> field { #field,                  \
        QLatin1StringView(key), &SettingsState::field };
ORVANTA_SETTINGS(ORVANTA_SETTING_DESCRIPTION)
#undef ORVANTA_SETTING_DESCRIPTION
} // namespace Settings

// Calls `visit(setting)` for every setting, in the order of the list.
template <typename Visit> void forEachSetting(Visit &&visit)
{
#define ORVANTA_VISIT_SETTING(Type, field, ...) visit(Settings::field);
    ORVANTA_SETTINGS(ORVANTA_VISIT_SETTING)
#undef ORVANTA_VISIT_SETTING
}

// The value a setting holds, or nullptr for none; so a field that cannot hold none reads like one
// that can.
template <typename V> const V *presentValue(const V &value)
{
    return &value;
}

template <typename V> const V *presentValue(const std::optional<V> &value)
{
    return value ? &*value : nullptr;
}

// How a setter takes its value: small plain values as they are, the others by reference.
template <typename T>
using SettingArgument
    = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void *), T, const T &>;
