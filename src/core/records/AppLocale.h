#pragma once

#include <optional>

#include <QList>
#include <QLocale>
#include <QString>

// The languages of the user interface. The order is significant: it is the order of the language
// menus, of loading all languages, of the plural set-up at start and of tie-breaks when matching.
enum class AppLocale {
    en,
    ar,
    cs,
    de,
    el,
    es,
    fi,
    fr,
    id,
    it,
    ja,
    ko,
    nl,
    pl,
    pt,
    ro,
    ru,
    sv,
    tr,
    uk,
    zhHans,
    zhHant
};

inline constexpr int appLocaleCount = 22;

// Every value in enumeration order.
const QList<AppLocale> &allAppLocales();

// The value at an enumeration index, or none when the index is out of range.
std::optional<AppLocale> appLocaleAt(int index);

QString languageCode(AppLocale locale);
std::optional<QString> scriptCode(AppLocale locale);
// No language is tied to a country; kept so the tag is formed from all three codes.
std::optional<QString> countryCode(AppLocale locale);

// "en", "zh-Hans": the form stored under "locale" and the name of the language's translation file.
QString languageTag(AppLocale locale);

// The value whose tag equals the text exactly, or none. For reading a stored choice strictly; use
// parseLanguageTag where any reasonable tag should lead to a language.
std::optional<AppLocale> appLocaleForTag(const QString &tag);

// The two-letter badge of the language menus; both Chinese scripts give "ZH".
QString localeBadge(AppLocale locale);

// The language's name in its own language, used as the catalogue's "languageName" when its file
// does not give one.
QString builtInLanguageName(AppLocale locale);

// "AppLocale.zhHans".
QString appLocaleText(AppLocale locale);

// The locale handed to Qt (language and script, no country).
QLocale toolkitLocale(AppLocale locale);
