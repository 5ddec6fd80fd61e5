#include "i18n/TranslationFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtDebug>

// The translation files are linked into a static library, where nothing would pull their
// registration in unless it is named.
static void registerTranslationResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(i18n);
        return true;
    }();
    Q_UNUSED(registered);
}

QString translationResourcePath(AppLocale locale)
{
    return QStringLiteral(":/i18n/") + languageTag(locale) + QStringLiteral(".json");
}

std::optional<QByteArray> readBundledTranslationFile(AppLocale locale)
{
    registerTranslationResources();
    QFile file(translationResourcePath(locale));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QJsonObject parseTranslationFile(const std::optional<QByteArray> &bytes, AppLocale locale)
{
    if (!bytes) {
        qWarning().noquote() << "No translation file for" << languageTag(locale) << "- its texts are English";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "Unreadable translation file for" << languageTag(locale) << "at offset"
                             << error.offset << ":" << error.errorString() << "- its texts are English";
        return {};
    }
    return document.object();
}
