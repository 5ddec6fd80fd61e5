#include "i18n/TranslationProvider.h"

#include <QtDebug>

#include "i18n/LocaleSettings.h"

TranslationProvider::TranslationProvider(LocaleSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    connect(&m_settings, &LocaleSettings::currentTranslationsChanged, this,
        &TranslationProvider::translationsChanged);
    connect(&m_settings, &LocaleSettings::loadedLocalesChanged, this, &TranslationProvider::languagesChanged);
}

std::shared_ptr<const TextCatalog> TranslationProvider::catalog() const
{
    return m_settings.currentTranslations();
}

AppLocale TranslationProvider::appLocale() const
{
    return catalog()->appLocale();
}

QString TranslationProvider::appName() const
{
    return catalog()->appName();
}

QString TranslationProvider::languageName() const
{
    return catalog()->languageName();
}

QStringList TranslationProvider::deviceTypes() const
{
    return catalog()->deviceTypes();
}

QString TranslationProvider::localeTag() const
{
    return languageTag(appLocale());
}

QLocale TranslationProvider::toolkitLocale() const
{
    return ::toolkitLocale(appLocale());
}

QVariantList TranslationProvider::languages() const
{
    QVariantList list;
    for (AppLocale locale : m_settings.localeCatalog().supportedLocales()) {
        list.append(QVariantMap {
            { QStringLiteral("tag"), languageTag(locale) },
            { QStringLiteral("badge"), localeBadge(locale) },
            { QStringLiteral("nativeName"), m_settings.nativeLanguageName(locale) },
            { QStringLiteral("displayName"), m_settings.languageDisplayName(locale) },
        });
    }
    return list;
}

QString TranslationProvider::text(const QString &path, const QVariantMap &args) const
{
    return catalog()->text(path, TextArgs::fromVariantMap(args));
}

QString TranslationProvider::fill(const QVariant &textOrForms, const QVariantMap &args) const
{
    const TextArgs textArgs = TextArgs::fromVariantMap(args);
    if (textOrForms.typeId() == QMetaType::QString)
        return fillPlaceholders(textOrForms.toString(), textArgs);
    if (const auto forms = TextGroup::pluralForms(textOrForms.toMap()))
        return catalog()->pluralText(*forms, textArgs);
    qWarning() << "fill() was given neither a text nor plural forms:" << textOrForms;
    return QString();
}

QString TranslationProvider::deviceTypeName(int index) const
{
    return deviceTypes().value(index);
}

QVariantMap TranslationProvider::groupMap(QStringView name) const
{
    return catalog()->group(name).toVariantMap();
}
