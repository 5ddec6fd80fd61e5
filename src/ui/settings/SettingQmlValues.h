#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QVariant>

#include "core/records/AppLocale.h"
#include "core/settings/ThemeMode.h"

// A setting's value as QML takes it, and back: texts, numbers and flags as they are, a theme mode
// as its index (0 system, 1 light, 2 dark), a colour as a color, a language as its tag, and none as
// null.
QVariant toQmlValue(const QString &value);
QVariant toQmlValue(qint64 value);
QVariant toQmlValue(bool value);
QVariant toQmlValue(ThemeMode value);
QVariant toQmlValue(const QColor &value);
QVariant toQmlValue(AppLocale value);

template <typename V> QVariant toQmlValue(const std::optional<V> &value)
{
    return value ? toQmlValue(*value) : QVariant::fromValue(nullptr);
}

// What QML gave, as the setting's type; false, with `value` left alone, when it does not fit (a
// text for a flag, a fraction for an integer, an unknown mode or language, an invalid colour).
bool fromQmlValue(const QVariant &given, QString &value);
bool fromQmlValue(const QVariant &given, qint64 &value);
bool fromQmlValue(const QVariant &given, bool &value);
bool fromQmlValue(const QVariant &given, ThemeMode &value);
bool fromQmlValue(const QVariant &given, QColor &value);
bool fromQmlValue(const QVariant &given, AppLocale &value);

// null (or undefined) is none.
template <typename V> bool fromQmlValue(const QVariant &given, std::optional<V> &value)
{
    if (!given.isValid() || given.typeId() == QMetaType::Nullptr) {
        value.reset();
        return true;
    }
    V present;
    if (!fromQmlValue(given, present))
        return false;
    value = std::move(present);
    return true;
}
