#include "i18n/LocaleSettings.h"

#include "i18n/LocaleMatching.h"

LocaleSettings::LocaleSettings(QObject *parent)
    : LocaleSettings(Sources(), parent)
{ }

LocaleSettings::LocaleSettings(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_englishTexts(parseTranslationFile(m_sources.translationFile(AppLocale::en), AppLocale::en))
{
    const AppLocale base = localeCatalog().baseLocale();
    m_translationsByLocale.emplace(base, buildTextCatalog(base, m_sources.translationFile, m_englishTexts));
}

AppLocale LocaleSettings::currentAppLocale() const
{
    return m_currentLocale.value_or(localeCatalog().baseLocale());
}

std::shared_ptr<const TextCatalog> LocaleSettings::currentTranslations() const
{
    if (auto current = translations(currentAppLocale()))
        return current;
    return translations(localeCatalog().baseLocale());
}

std::shared_ptr<const TextCatalog> LocaleSettings::translations(AppLocale locale) const
{
    const auto it = m_translationsByLocale.find(locale);
    return it == m_translationsByLocale.end() ? nullptr : it->second;
}

void LocaleSettings::applyLocale(AppLocale locale)
{
    loadLocaleTexts(locale);
    makeCurrent(locale, false);
}

AppLocale LocaleSettings::followDeviceLocale()
{
    const AppLocale locale = matchDevice();
    loadLocaleTexts(locale);
    makeCurrent(locale, true);
    return locale;
}

AppLocale LocaleSettings::applyStoredLocaleTag(const QString &tag)
{
    const AppLocale locale = parseLanguageTag(tag);
    applyLocale(locale);
    return locale;
}

void LocaleSettings::loadLocaleTexts(AppLocale locale)
{
    if (isLoaded(locale))
        return;
    m_translationsByLocale.emplace(
        locale, buildTextCatalog(locale, m_sources.translationFile, m_englishTexts));
    Q_EMIT loadedLocalesChanged();
}

void LocaleSettings::loadAllLocales()
{
    for (AppLocale locale : localeCatalog().supportedLocales())
        loadLocaleTexts(locale);
}

void LocaleSettings::setPluralRule(AppLocale locale, const PluralRule &rule)
{
    loadLocaleTexts(locale);
    const auto previous = currentTranslations();
    m_translationsByLocale[locale]
        = buildTextCatalog(locale, m_sources.translationFile, m_englishTexts, rule);
    if (currentTranslations() != previous)
        Q_EMIT currentTranslationsChanged();
}

void LocaleSettings::setUpPluralRules()
{
    for (AppLocale locale : localeCatalog().supportedLocales()) {
        if (locale != AppLocale::en && locale != AppLocale::de)
            setPluralRule(locale, zeroOneOtherRule);
    }
}

QString LocaleSettings::nativeLanguageName(AppLocale locale) const
{
    const auto catalog = translations(locale);
    return catalog ? catalog->languageName() : languageTag(locale);
}

QString LocaleSettings::languageDisplayName(AppLocale locale) const
{
    const auto catalog = translations(locale);
    return catalog ? catalog->languageName() : QString();
}

void LocaleSettings::deviceLocalesChanged()
{
    if (!m_followsDeviceLocale)
        return;
    const AppLocale locale = matchDevice();
    loadLocaleTexts(locale);
    makeCurrent(locale, true);
}

void LocaleSettings::makeCurrent(AppLocale locale, bool followsDevice)
{
    const auto previous = currentTranslations();
    m_currentLocale = locale;
    if (currentTranslations() != previous)
        Q_EMIT currentTranslationsChanged();
    m_followsDeviceLocale = followsDevice;
}

AppLocale LocaleSettings::matchDevice() const
{
    return matchDeviceLocales(m_sources.devicePreferredLocales());
}

std::function<void(std::optional<AppLocale> locale)> localeSwitch(LocaleSettings &settings)
{
    return [&settings](std::optional<AppLocale> locale) {
        if (locale)
            settings.applyLocale(*locale);
        else
            settings.followDeviceLocale();
    };
}
