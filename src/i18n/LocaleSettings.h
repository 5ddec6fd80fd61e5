#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "core/records/AppLocale.h"
#include "i18n/LocaleCatalog.h"
#include "i18n/LocaleMatching.h"
#include "i18n/PluralRule.h"
#include "i18n/TextCatalog.h"
#include "i18n/TranslationFiles.h"

// The one holder of the loaded text catalogues, of the current language and of whether that
// language follows the device. English is loaded at creation; every other language when it is
// first needed, and then kept. The texts are compiled in, so loading completes before return.
//
// The choice is persisted by the settings ("locale"): at start, applyStoredLocaleTag(stored text)
// or followDeviceLocale() when nothing is stored; later applyLocale(x) and store languageTag(x),
// or followDeviceLocale() and remove the key.
class LocaleSettings : public QObject
{
    Q_OBJECT

public:
    struct Sources
    {
        // The device's preferred locales, most preferred first ("fr-CA", "en-US").
        std::function<QStringList()> devicePreferredLocales = systemPreferredLocales;
        TranslationFileReader translationFile = readBundledTranslationFile;
    };

    explicit LocaleSettings(QObject *parent = nullptr);
    explicit LocaleSettings(Sources sources, QObject *parent = nullptr);

    // The current language; en until one has been applied.
    AppLocale currentAppLocale() const;
    bool followsDeviceLocale() const { return m_followsDeviceLocale; }

    // The catalogue of the current language; English until one has been applied. Read texts from
    // it when they are shown and do not keep it: a language change gives another catalogue.
    std::shared_ptr<const TextCatalog> currentTranslations() const;

    // The catalogue of a loaded language, or null.
    std::shared_ptr<const TextCatalog> translations(AppLocale locale) const;
    bool isLoaded(AppLocale locale) const { return m_translationsByLocale.contains(locale); }

    const LocaleCatalog &localeCatalog() const { return LocaleCatalog::instance(); }

    // Loads the language and makes it current; the language then no longer follows the device.
    void applyLocale(AppLocale locale);
    // Makes the best match of the device's preferred locales current and keeps following them.
    AppLocale followDeviceLocale();
    // Applies a stored tag; a malformed or unsupported one gives English (the stored text is the
    // caller's and stays as it is).
    AppLocale applyStoredLocaleTag(const QString &tag);

    // Loads a language's texts unless they are loaded already.
    void loadLocaleTexts(AppLocale locale);
    // Loads every language, so that language lists can show each language's own name.
    void loadAllLocales();

    // Loads the language and replaces its catalogue with one built with the rule.
    void setPluralRule(AppLocale locale, const PluralRule &rule);
    // Gives every language but English and German (whose built-in rule is the same) the
    // zero/one/other rule; the start-up runs it once after the language has been applied.
    void setUpPluralRules();

    // The language's own name from its loaded catalogue; its tag while it is not loaded.
    QString nativeLanguageName(AppLocale locale) const;
    // The language's own name from its loaded catalogue; empty while it is not loaded.
    QString languageDisplayName(AppLocale locale) const;

public Q_SLOTS:
    // The device's preferred locales changed: while the language follows the device it is matched
    // again and made current; otherwise nothing happens.
    void deviceLocalesChanged();

Q_SIGNALS:
    // The current catalogue is another one (another language, or the same language rebuilt with a
    // plural rule). Everything that shows texts reads them again.
    void currentTranslationsChanged();
    // A language has been loaded (language lists show its name from now on).
    void loadedLocalesChanged();

private:
    void makeCurrent(AppLocale locale, bool followsDevice);
    AppLocale matchDevice() const;

    Sources m_sources;
    QJsonObject m_englishTexts;
    std::map<AppLocale, std::shared_ptr<const TextCatalog>> m_translationsByLocale;
    std::optional<AppLocale> m_currentLocale;
    bool m_followsDeviceLocale = false;
};

// What the settings call to switch the texts: applyLocale for a language, followDeviceLocale for
// none.
std::function<void(std::optional<AppLocale> locale)> localeSwitch(LocaleSettings &settings);
