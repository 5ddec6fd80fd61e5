#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "core/records/AppLocale.h"
#include "core/settings/ThemeMode.h"

// For each type a setting can have, a value unlike the given one that every check accepts: a
// sample for walking the settings list.
inline QString unlike(const QString &value)
{
    return value + QStringLiteral(" – zwei");
}

inline qint64 unlike(qint64 value)
{
    return value + 1;
}

inline bool unlike(bool value)
{
    return !value;
}

inline ThemeMode unlike(ThemeMode mode)
{
    return mode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
}

inline QColor unlike(const QColor &)
{
    // Half transparent, so that the alpha byte has to survive as well.
    return QColor::fromRgba(0x80123456);
}

inline AppLocale unlike(AppLocale locale)
{
    return locale == AppLocale::zhHant ? AppLocale::de : AppLocale::zhHant;
}

template <typename V> std::optional<V> unlike(const std::optional<V> &value)
{
    return unlike(value.value_or(V {}));
}

// Whether a setting of this type may hold none.
template <typename T> constexpr bool mayHoldNone = false;
template <typename V> constexpr bool mayHoldNone<std::optional<V>> = true;
