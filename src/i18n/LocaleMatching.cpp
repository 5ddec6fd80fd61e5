#include "i18n/LocaleMatching.h"

#include <QLocale>
#include <QRegularExpression>

#include "i18n/LocaleCatalog.h"

namespace {

bool isAsciiLetters(QStringView text)
{
    for (QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return !text.isEmpty();
}

bool isAsciiDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// Languages whose code was retired keep matching under the code that replaced them.
QString currentLanguageCode(const QString &language)
{
    if (language == u"in")
        return QStringLiteral("id");
    if (language == u"mo")
        return QStringLiteral("ro");
    return language;
}

} // namespace

DeviceLocale DeviceLocale::fromName(const QString &name)
{
    static const QRegularExpression separator(QStringLiteral("[-_.@]"));
    const QStringList parts = name.split(separator);
    DeviceLocale locale;
    locale.language = parts.value(0).toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // A singleton starts an extension ("-u-", "-x-"); nothing after it describes the locale.
        if (part.size() == 1)
            break;
        if (!locale.script && !locale.region && part.size() == 4 && isAsciiLetters(part)) {
            locale.script = part.left(1).toUpper() + part.mid(1).toLower();
        } else if (!locale.region
            && ((part.size() == 2 && isAsciiLetters(part)) || (part.size() == 3 && isAsciiDigits(part)))) {
            locale.region = part.toUpper();
        }
    }
    return locale;
}

AppLocale parseLanguageTag(const QString &tag)
{
    static const QRegularExpression form(
        QStringLiteral("^([a-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch match = form.match(tag);
    if (!match.hasMatch())
        return LocaleCatalog::instance().baseLocale();
    std::optional<QString> script;
    if (match.hasCaptured(2)) {
        // Scripts are written in any case ("hant"); they name the same script as "Hant".
        const QString written = match.captured(2);
        script = written.left(1).toUpper() + written.mid(1).toLower();
    }
    std::optional<QString> region;
    if (match.hasCaptured(3))
        region = match.captured(3);
    return matchAppLocale(match.captured(1), script, region);
}

AppLocale matchAppLocale(
    const QString &language, const std::optional<QString> &script, const std::optional<QString> &region)
{
    const LocaleCatalog &catalog = LocaleCatalog::instance();
    if (!region) {
        for (AppLocale locale : catalog.supportedLocales()) {
            if (languageCode(locale) == language && scriptCode(locale) == script)
                return locale;
        }
    }
    // Where a language has several scripts the first one stands for it, whatever the region.
    for (AppLocale locale : catalog.supportedLocales()) {
        if (languageCode(locale) == language)
            return locale;
    }
    return catalog.baseLocale();
}

AppLocale matchDeviceLocales(const QList<DeviceLocale> &preferred)
{
    const AppLocale base = LocaleCatalog::instance().baseLocale();
    for (const DeviceLocale &deviceLocale : preferred) {
        QStringList parts { currentLanguageCode(deviceLocale.language) };
        if (deviceLocale.script)
            parts.append(*deviceLocale.script);
        if (deviceLocale.region)
            parts.append(*deviceLocale.region);
        const AppLocale locale = parseLanguageTag(parts.join(QLatin1Char('-')));
        // English is also what an unsupported language reads as, so it only counts when asked for.
        if (locale != base || deviceLocale.language == languageCode(base))
            return locale;
    }
    return base;
}

AppLocale matchDeviceLocales(const QStringList &preferredNames)
{
    QList<DeviceLocale> preferred;
    preferred.reserve(preferredNames.size());
    for (const QString &name : preferredNames)
        preferred.append(DeviceLocale::fromName(name));
    return matchDeviceLocales(preferred);
}

QStringList systemPreferredLocales()
{
    return QLocale::system().uiLanguages();
}
