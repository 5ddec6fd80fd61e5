#include "i18n/TextCatalog.h"

#include <QJsonArray>
#include <QtDebug>

namespace {

constexpr qsizetype deviceTypeCount = 7;

std::optional<QStringList> deviceTypeNames(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() != deviceTypeCount)
        return std::nullopt;
    QStringList names;
    for (const QJsonValue &entry : array) {
        if (!entry.isString())
            return std::nullopt;
        names.append(entry.toString());
    }
    return names;
}

} // namespace

TextCatalog::TextCatalog(
    AppLocale locale, QJsonObject texts, QJsonObject englishTexts, std::optional<PluralRule> pluralRule)
    : m_locale(locale)
    , m_pluralRule(std::move(pluralRule))
    , m_texts(std::move(texts))
    , m_englishTexts(std::move(englishTexts))
    , m_rootGroup(*this, QString(), m_texts, m_englishTexts)
{ }

std::shared_ptr<const TextCatalog> TextCatalog::withPluralRule(PluralRule rule) const
{
    return std::make_shared<const TextCatalog>(m_locale, m_texts, m_englishTexts, std::move(rule));
}

QString TextCatalog::appName() const
{
    return m_englishTexts.value(QStringLiteral("appName")).toString();
}

QString TextCatalog::languageName() const
{
    const QJsonValue name = m_texts.value(QStringLiteral("languageName"));
    // English would be the wrong name for any other language, so a missing one is the built-in name.
    return name.isString() ? name.toString() : builtInLanguageName(m_locale);
}

QStringList TextCatalog::deviceTypes() const
{
    if (auto names = deviceTypeNames(m_texts.value(QStringLiteral("deviceTypes"))))
        return *names;
    if (auto names = deviceTypeNames(m_englishTexts.value(QStringLiteral("deviceTypes"))))
        return *names;
    qWarning() << "No device-type names in the catalogue";
    return QStringList(deviceTypeCount, QString());
}

QString TextCatalog::text(QStringView path, const TextArgs &args) const
{
    const qsizetype lastDot = path.lastIndexOf(u'.');
    if (lastDot < 0) {
        if (path == u"appName")
            return appName();
        if (path == u"languageName")
            return languageName();
        return m_rootGroup.text(path, args);
    }
    const TextGroup *group = &m_rootGroup;
    for (QStringView name : path.first(lastDot).tokenize(u'.'))
        group = &group->group(name);
    return group->text(path.sliced(lastDot + 1), args);
}

QString TextCatalog::pluralText(const PluralCandidates &forms, const TextArgs &args) const
{
    if (!args.n)
        qWarning() << "A plural text was read without a count; it counts 0";
    TextArgs counted = args;
    counted.n = args.n.value_or(0);
    const auto fill = [&counted](const std::optional<QString> &form) -> std::optional<QString> {
        if (!form)
            return std::nullopt;
        return fillPlaceholders(*form, counted);
    };
    PluralCandidates candidates;
    candidates.zero = fill(forms.zero);
    candidates.one = fill(forms.one);
    candidates.two = fill(forms.two);
    candidates.few = fill(forms.few);
    candidates.many = fill(forms.many);
    candidates.other = fillPlaceholders(forms.other, counted);
    return choosePlural(*counted.n, candidates);
}

QString TextCatalog::choosePlural(qint64 count, const PluralCandidates &candidates) const
{
    if (m_pluralRule)
        return (*m_pluralRule)(count, candidates);
    if (const auto builtIn = builtInPluralRule(m_locale))
        return (*builtIn)(count, candidates);
    if (!m_warnedAboutRule) {
        m_warnedAboutRule = true;
        qWarning().noquote() << "No plural rule for" << appLocaleText(m_locale)
                             << "- using the zero/one/other rule";
    }
    return zeroOneOtherRule(count, candidates);
}

std::shared_ptr<const TextCatalog> buildTextCatalog(AppLocale locale, const TranslationFileReader &readFile,
    const QJsonObject &englishTexts, std::optional<PluralRule> pluralRule)
{
    const QJsonObject texts
        = locale == AppLocale::en ? englishTexts : parseTranslationFile(readFile(locale), locale);
    return std::make_shared<const TextCatalog>(locale, texts, englishTexts, std::move(pluralRule));
}
