#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include "i18n/LocaleSettings.h"
#include "i18n/TranslationFiles.h"

// Translation files for tests: the real English file, and for other languages exactly the files a
// test hands in (a language without one has no file at all).
struct TranslationFixture
{
    QHash<AppLocale, QByteArray> files;
    QStringList deviceLocales;
    // How often each language's file was asked for.
    QHash<AppLocale, int> reads;

    LocaleSettings::Sources sources()
    {
        LocaleSettings::Sources s;
        s.devicePreferredLocales = [this] { return deviceLocales; };
        s.translationFile = [this](AppLocale locale) -> std::optional<QByteArray> {
            ++reads[locale];
            if (locale == AppLocale::en)
                return readBundledTranslationFile(locale);
            if (const auto it = files.constFind(locale); it != files.cend())
                return *it;
            return std::nullopt;
        };
        return s;
    }
};

// A small German file: some texts, one plural text, a nested group, and many keys left out.
inline QByteArray germanSample()
{
    return QByteArrayLiteral(R"json({
        "appName": "Orvanta Deutsch",
        "languageName": "Deutsch",
        "deviceTypes": ["Android", "iOS", "Mac", "Windows", "Linux", "Unbekannt", "Dieses Gerät"],
        "settings": {
            "title": "Einstellungen",
            "deviceName": "Gerätename",
            "sections": {"network": "Netzwerk"}
        },
        "about": {"version": "Version {version}"},
        "confirm": {"filesSelected": {"one": "{n} Datei ausgewählt", "other": "{n} Dateien ausgewählt"}},
        "errors": {"pairingFailedWithCode": "{name}: Kopplung fehlgeschlagen (#{n})"}
    })json");
}
