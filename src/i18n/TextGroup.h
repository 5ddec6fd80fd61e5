#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QVariantMap>

#include "i18n/PluralRule.h"
#include "i18n/TextArgs.h"

class TextCatalog;

// One group of texts of a catalogue ("settings", "settings.sections"). It holds the texts its
// language gives and the English texts behind them: a key the language lacks, or gives in the
// wrong shape, reads as English. Nested groups are created on their first read and then kept.
class TextGroup
{
public:
    TextGroup(const TextCatalog &root, QString path, QJsonObject texts, QJsonObject englishTexts);
    TextGroup(const TextGroup &) = delete;
    TextGroup &operator=(const TextGroup &) = delete;

    const TextCatalog &root() const { return m_root; }
    // The group's key path without the leading "t.": "settings.sections"; empty for the root.
    const QString &path() const { return m_path; }

    // A text of this group with its placeholders filled. For a plural text args.n is the count.
    // An unknown key gives its path and a warning, so a wrong key shows up instead of blank text.
    QString text(QStringView key, const TextArgs &args = {}) const;

    // A nested group. An unknown name gives an empty group (every text then reads as its path).
    const TextGroup &group(QStringView name) const;
    bool isGroupCreated(QStringView name) const;

    // The group for QML: texts with their placeholders unfilled, a plural text as a map of its
    // forms, nested groups as nested maps. Fill them with TranslationProvider::fill.
    QVariantMap toVariantMap() const;

    // The forms of a plural text in a translation file, or none when the object is not one.
    static std::optional<PluralCandidates> pluralForms(const QJsonObject &object);
    static std::optional<PluralCandidates> pluralForms(const QVariantMap &object);

private:
    QString keyPath(QStringView key) const;
    // The language's value where it has the shape of the English one, else the English one.
    QJsonValue entry(const QString &key) const;

    const TextCatalog &m_root;
    QString m_path;
    QJsonObject m_texts;
    QJsonObject m_englishTexts;
    mutable std::map<QString, std::unique_ptr<TextGroup>, std::less<>> m_groups;
    mutable std::optional<QVariantMap> m_variantMap;
};
