#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/records/AppLocale.h"

// One of the device's preferred locales, split into its parts.
struct DeviceLocale
{
    QString language;
    std::optional<QString> script;
    std::optional<QString> region;

    bool operator==(const DeviceLocale &) const = default;

    // Splits a name as the system reports it ("fr-CA", "zh_Hant_TW", "de-DE-u-co-phonebk"):
    // the first subtag is the language, a later one of four letters the script, one of two
    // letters or three digits the region; variants and extensions are dropped.
    static DeviceLocale fromName(const QString &name);
};

// A tag of the form language[-Script][-REGION] ("-" or "_" between subtags) read as a supported
// language; anything else, or a language the program does not have, gives en.
AppLocale parseLanguageTag(const QString &tag);

// The supported language for a language, script and region; en when none fits.
AppLocale matchAppLocale(
    const QString &language, const std::optional<QString> &script, const std::optional<QString> &region);

// The first of the device's preferred locales (in the system's order) that the program supports;
// en when there is none. English is only taken when the device actually prefers English.
AppLocale matchDeviceLocales(const QList<DeviceLocale> &preferred);
AppLocale matchDeviceLocales(const QStringList &preferredNames);

// The device's preferred locales as the system reports them.
QStringList systemPreferredLocales();
