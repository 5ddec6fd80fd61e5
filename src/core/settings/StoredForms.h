#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "core/records/AppLocale.h"
#include "core/settings/ThemeMode.h"

// The stored form of a colour: 32-bit ARGB (alpha in the top byte).
qint64 colorToArgb(const QColor &color);
QColor colorFromArgb(qint64 argb);

// How a setting's value is kept in the preference file: as a JSON text, integer or flag (`Stored`),
// and the way there and back. A stored value that names no value reads as absent, so the setting
// takes its default; for none of these forms is that worth a warning (a theme or a language this
// version does not know).
namespace StoredAs {

struct Text
{
    using Value = QString;
    using Stored = QString;
    static QString toStored(const QString &value) { return value; }
    static std::optional<QString> fromStored(const QString &stored) { return stored; }
};

struct Integer
{
    using Value = qint64;
    using Stored = qint64;
    static qint64 toStored(qint64 value) { return value; }
    static std::optional<qint64> fromStored(qint64 stored) { return stored; }
};

struct Flag
{
    using Value = bool;
    using Stored = bool;
    static bool toStored(bool value) { return value; }
    static std::optional<bool> fromStored(bool stored) { return stored; }
};

// The mode's name, matched exactly and with regard to letter case.
struct ThemeModeName
{
    using Value = ThemeMode;
    using Stored = QString;
    static QString toStored(ThemeMode value) { return themeModeName(value); }
    static std::optional<ThemeMode> fromStored(const QString &stored) { return themeModeNamed(stored); }
};

// The colour's 32-bit ARGB value.
struct ArgbInteger
{
    using Value = QColor;
    using Stored = qint64;
    static qint64 toStored(const QColor &value) { return colorToArgb(value); }
    static std::optional<QColor> fromStored(qint64 stored) { return colorFromArgb(stored); }
};

// The language's tag ("de", "zh-Hant"), matched exactly.
struct LanguageTag
{
    using Value = AppLocale;
    using Stored = QString;
    static QString toStored(AppLocale value) { return languageTag(value); }
    static std::optional<AppLocale> fromStored(const QString &stored) { return appLocaleForTag(stored); }
};

} // namespace StoredAs
