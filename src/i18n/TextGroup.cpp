#include "i18n/TextGroup.h"

#include <QtDebug>

#include "i18n/TextCatalog.h"

namespace {

enum class EntryShape { missing, text, plural, group, other };

EntryShape shapeOf(const QJsonValue &value)
{
    if (value.isUndefined())
        return EntryShape::missing;
    if (value.isString())
        return EntryShape::text;
    if (value.isObject())
        return TextGroup::pluralForms(value.toObject()) ? EntryShape::plural : EntryShape::group;
    return EntryShape::other;
}

} // namespace

TextGroup::TextGroup(const TextCatalog &root, QString path, QJsonObject texts, QJsonObject englishTexts)
    : m_root(root)
    , m_path(std::move(path))
    , m_texts(std::move(texts))
    , m_englishTexts(std::move(englishTexts))
{ }

QString TextGroup::keyPath(QStringView key) const
{
    return m_path.isEmpty() ? key.toString() : m_path + QLatin1Char('.') + key.toString();
}

QJsonValue TextGroup::entry(const QString &key) const
{
    const QJsonValue english = m_englishTexts.value(key);
    const QJsonValue translated = m_texts.value(key);
    const EntryShape englishShape = shapeOf(english);
    // A translation file cannot add keys, so only keys the English file has exist.
    if (englishShape == EntryShape::missing)
        return english;
    return shapeOf(translated) == englishShape ? translated : english;
}

QString TextGroup::text(QStringView key, const TextArgs &args) const
{
    const QString name = key.toString();
    const QJsonValue value = entry(name);
    switch (shapeOf(value)) {
    case EntryShape::text:
        return fillPlaceholders(value.toString(), args);
    case EntryShape::plural:
        return m_root.pluralText(*pluralForms(value.toObject()), args);
    default:
        qWarning().noquote() << "No text" << keyPath(key) << "in the catalogue";
        return keyPath(key);
    }
}

const TextGroup &TextGroup::group(QStringView name) const
{
    if (const auto it = m_groups.find(name); it != m_groups.end())
        return *it->second;
    const QString key = name.toString();
    QJsonObject texts;
    QJsonObject englishTexts;
    if (shapeOf(m_englishTexts.value(key)) == EntryShape::group) {
        englishTexts = m_englishTexts.value(key).toObject();
        if (shapeOf(m_texts.value(key)) == EntryShape::group)
            texts = m_texts.value(key).toObject();
    } else {
        qWarning().noquote() << "No text group" << keyPath(name) << "in the catalogue";
    }
    auto created = std::make_unique<TextGroup>(m_root, keyPath(name), texts, englishTexts);
    return *m_groups.emplace(key, std::move(created)).first->second;
}

bool TextGroup::isGroupCreated(QStringView name) const
{
    return m_groups.find(name) != m_groups.end();
}

QVariantMap TextGroup::toVariantMap() const
{
    if (m_variantMap)
        return *m_variantMap;
    QVariantMap map;
    for (auto it = m_englishTexts.begin(); it != m_englishTexts.end(); ++it) {
        const QJsonValue value = entry(it.key());
        switch (shapeOf(value)) {
        case EntryShape::text:
            map.insert(it.key(), value.toString());
            break;
        case EntryShape::plural:
            map.insert(it.key(), value.toObject().toVariantMap());
            break;
        case EntryShape::group:
            map.insert(it.key(), group(it.key()).toVariantMap());
            break;
        default:
            break;
        }
    }
    m_variantMap = map;
    return map;
}

std::optional<PluralCandidates> TextGroup::pluralForms(const QJsonObject &object)
{
    // A plural text is an object of plural forms only, each a text, "other" among them.
    PluralCandidates forms;
    const std::pair<QLatin1StringView, std::optional<QString> *> optionalForms[] = {
        { QLatin1StringView("zero"), &forms.zero },
        { QLatin1StringView("one"), &forms.one },
        { QLatin1StringView("two"), &forms.two },
        { QLatin1StringView("few"), &forms.few },
        { QLatin1StringView("many"), &forms.many },
    };
    const QJsonValue other = object.value(QLatin1StringView("other"));
    if (!other.isString())
        return std::nullopt;
    forms.other = other.toString();
    qsizetype found = 1;
    for (const auto &[name, form] : optionalForms) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined())
            continue;
        if (!value.isString())
            return std::nullopt;
        *form = value.toString();
        ++found;
    }
    if (found != object.size())
        return std::nullopt;
    return forms;
}

std::optional<PluralCandidates> TextGroup::pluralForms(const QVariantMap &object)
{
    return pluralForms(QJsonObject::fromVariantMap(object));
}
