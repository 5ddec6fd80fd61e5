#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "core/records/AppLocale.h"
#include "core/settings/SettingsList.h"
#include "core/settings/ThemeMode.h"

struct SettingsStateChanges;

// All user settings, one field per line of SettingsList.h (deviceName, port, ..., includeCursor,
// ...), each initialised to the value of its absent key. Each field lives under its own preference
// key; the record itself is never stored whole.
struct SettingsState
{
#define ORVANTA_SETTING_FIELD(Type, field, setter, key, absent, storedAs, check) Type field = absent;
    ORVANTA_SETTINGS(ORVANTA_SETTING_FIELD)
#undef ORVANTA_SETTING_FIELD

    bool operator==(const SettingsState &) const = default;

    // A copy with the named fields replaced, e.g. state.copyWith({.port = 5000}). For the fields
    // that may hold no value, an inner empty optional clears the field:
    // state.copyWith({.locale = std::optional<AppLocale>()}).
    SettingsState copyWith(const SettingsStateChanges &changes) const;

    // "SettingsState(deviceName: My Device, port: 49283, ...)"
    QString toString() const;
};

// For each field of SettingsState, the new value or nothing to keep the present one.
struct SettingsStateChanges
{
#define ORVANTA_SETTING_CHANGE(Type, field, ...) std::optional<Type> field;
    ORVANTA_SETTINGS(ORVANTA_SETTING_CHANGE)
#undef ORVANTA_SETTING_CHANGE
};

size_t qHash(const SettingsState &state, size_t seed = 0);
