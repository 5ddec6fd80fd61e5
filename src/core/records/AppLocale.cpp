#include "core/records/AppLocale.h"

#include <array>

namespace {

struct LocaleInfo
{
    AppLocale value;
    const char *name;
    const char *language;
    const char *script; // nullptr: none
    const char16_t *nativeName;
    QLocale::Language qtLanguage;
    QLocale::Script qtScript;
};

// clang-format off
constexpr std::array<LocaleInfo, appLocaleCount> localeInfos{{
    {AppLocale::en, "en", "en", nullptr, u"English", QLocale::English, QLocale::AnyScript},
    {AppLocale::ar, "ar", "ar", nullptr, u"العربية", QLocale::Arabic, QLocale::AnyScript},
    {AppLocale::cs, "cs", "cs", nullptr, u"Čeština", QLocale::Czech, QLocale::AnyScript},
    {AppLocale::de, "de", "de", nullptr, u"Deutsch", QLocale::German, QLocale::AnyScript},
    {AppLocale::el, "el", "el", nullptr, u"Ελληνικά", QLocale::Greek, QLocale::AnyScript},
    {AppLocale::es, "es", "es", nullptr, u"Español", QLocale::Spanish, QLocale::AnyScript},
    {AppLocale::fi, "fi", "fi", nullptr, u"Suomi", QLocale::Finnish, QLocale::AnyScript},
    {AppLocale::fr, "fr", "fr", nullptr, u"Français", QLocale::French, QLocale::AnyScript},
    {AppLocale::id, "id", "id", nullptr, u"Bahasa Indonesia", QLocale::Indonesian, QLocale::AnyScript},
    {AppLocale::it, "it", "it", nullptr, u"Italiano", QLocale::Italian, QLocale::AnyScript},
    {AppLocale::ja, "ja", "ja", nullptr, u"日本語", QLocale::Japanese, QLocale::AnyScript},
    {AppLocale::ko, "ko", "ko", nullptr, u"한국어", QLocale::Korean, QLocale::AnyScript},
    {AppLocale::nl, "nl", "nl", nullptr, u"Nederlands", QLocale::Dutch, QLocale::AnyScript},
    {AppLocale::pl, "pl", "pl", nullptr, u"Polski", QLocale::Polish, QLocale::AnyScript},
    {AppLocale::pt, "pt", "pt", nullptr, u"Português", QLocale::Portuguese, QLocale::AnyScript},
    {AppLocale::ro, "ro", "ro", nullptr, u"Română", QLocale::Romanian, QLocale::AnyScript},
    {AppLocale::ru, "ru", "ru", nullptr, u"Русский", QLocale::Russian, QLocale::AnyScript},
    {AppLocale::sv, "sv", "sv", nullptr, u"Svenska", QLocale::Swedish, QLocale::AnyScript},
    {AppLocale::tr, "tr", "tr", nullptr, u"Türkçe", QLocale::Turkish, QLocale::AnyScript},
    {AppLocale::uk, "uk", "uk", nullptr, u"Українська", QLocale::Ukrainian, QLocale::AnyScript},
    {AppLocale::zhHans, "zhHans", "zh", "Hans", u"简体中文", QLocale::Chinese, QLocale::SimplifiedHanScript},
    {AppLocale::zhHant, "zhHant", "zh", "Hant", u"繁體中文", QLocale::Chinese, QLocale::TraditionalHanScript},
}};
// clang-format on

const LocaleInfo &infoOf(AppLocale locale)
{
    return localeInfos[static_cast<std::size_t>(locale)];
}

} // namespace

const QList<AppLocale> &allAppLocales()
{
    static const QList<AppLocale> all = [] {
        QList<AppLocale> list;
        for (const LocaleInfo &info : localeInfos)
            list.append(info.value);
        return list;
    }();
    return all;
}

std::optional<AppLocale> appLocaleAt(int index)
{
    if (index < 0 || index >= appLocaleCount)
        return std::nullopt;
    return static_cast<AppLocale>(index);
}

QString languageCode(AppLocale locale)
{
    return QString::fromLatin1(infoOf(locale).language);
}

std::optional<QString> scriptCode(AppLocale locale)
{
    const char *script = infoOf(locale).script;
    if (!script)
        return std::nullopt;
    return QString::fromLatin1(script);
}

std::optional<QString> countryCode(AppLocale)
{
    return std::nullopt;
}

QString languageTag(AppLocale locale)
{
    QString tag = languageCode(locale);
    if (const auto script = scriptCode(locale))
        tag += QLatin1Char('-') + *script;
    if (const auto country = countryCode(locale))
        tag += QLatin1Char('-') + *country;
    return tag;
}

std::optional<AppLocale> appLocaleForTag(const QString &tag)
{
    for (AppLocale locale : allAppLocales()) {
        if (languageTag(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

QString localeBadge(AppLocale locale)
{
    return languageCode(locale).toUpper();
}

QString builtInLanguageName(AppLocale locale)
{
    return QString::fromUtf16(infoOf(locale).nativeName);
}

QString appLocaleText(AppLocale locale)
{
    return QStringLiteral("AppLocale.") + QString::fromLatin1(infoOf(locale).name);
}

QLocale toolkitLocale(AppLocale locale)
{
    const LocaleInfo &info = infoOf(locale);
    return QLocale(info.qtLanguage, info.qtScript, QLocale::AnyTerritory);
}
