#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/records/AppLocale.h"
#include "i18n/PluralRule.h"
#include "i18n/TextArgs.h"
#include "i18n/TextGroup.h"
#include "i18n/TranslationFiles.h"

// The texts of one language: the root keys and a tree of groups, each group created at its first
// read. A key the language's file does not give reads as the English text.
//
//   catalog.text(u"settings.deviceName")
//   catalog.text(u"errors.pairingFailedWithCode", {.name = alias, .n = 500})
//   catalog.text(u"confirm.filesSelected", {.n = count})          // plural: n picks the form
//   catalog.group(u"settings").group(u"sections").text(u"network")
class TextCatalog
{
public:
    // texts: the language's translation file; englishTexts: the English one behind it.
    TextCatalog(AppLocale locale, QJsonObject texts, QJsonObject englishTexts,
        std::optional<PluralRule> pluralRule = std::nullopt);
    TextCatalog(const TextCatalog &) = delete;
    TextCatalog &operator=(const TextCatalog &) = delete;

    // Metadata: the language and the plural rule given at building (absent: the built-in one).
    AppLocale appLocale() const { return m_locale; }
    const std::optional<PluralRule> &pluralRule() const { return m_pluralRule; }

    // The product name; the same in every language, whatever a translation file says.
    QString appName() const;
    // The language's own name ("Deutsch").
    QString languageName() const;
    // The seven device-type names in DeviceType order (android .. thisDevice).
    QStringList deviceTypes() const;

    // A root group ("settings"), created at its first read and kept for the catalogue's life.
    const TextGroup &group(QStringView name) const { return m_rootGroup.group(name); }
    bool isGroupCreated(QStringView name) const { return m_rootGroup.isGroupCreated(name); }

    // A text by its key path without the leading "t." ("settings.sections.network", "appName").
    QString text(QStringView path, const TextArgs &args = {}) const;

    // Fills the forms of a plural text with the args and picks one for args.n by the plural rule.
    QString pluralText(const PluralCandidates &forms, const TextArgs &args) const;

    // The catalogue's plural rule applied: its own, else its language's built-in one, else (with a
    // warning naming the language) the three-way rule.
    QString choosePlural(qint64 count, const PluralCandidates &candidates) const;

private:
    AppLocale m_locale;
    std::optional<PluralRule> m_pluralRule;
    QJsonObject m_texts;
    QJsonObject m_englishTexts;
    TextGroup m_rootGroup;
    mutable bool m_warnedAboutRule = false;
};

// Builds the catalogue of a language from its translation file, with English behind it.
std::shared_ptr<const TextCatalog> buildTextCatalog(AppLocale locale, const TranslationFileReader &readFile,
    const QJsonObject &englishTexts, std::optional<PluralRule> pluralRule = std::nullopt);
