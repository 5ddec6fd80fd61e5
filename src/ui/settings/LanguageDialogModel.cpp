#include "ui/settings/LanguageDialogModel.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/AppContainer.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "i18n/LocaleSettings.h"
#include "ui/shell/QmlBridge.h"

LanguageDialogModel::LanguageDialogModel(SettingsNotifier &settings, LocaleSettings &locales,
    NoticeCenter &notices, TranslationFileReader translationFile, std::function<void()> initTray,
    QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_locales(locales)
    , m_notices(notices)
    , m_translationFile(std::move(translationFile))
    , m_initTray(std::move(initTray))
{
    connect(&m_settings, &SettingsNotifier::stateChanged, this, &LanguageDialogModel::storedLanguageChanged);
}

LanguageDialogModel *LanguageDialogModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    const QmlBridgeContext &context = QmlBridge::context(jsEngine);
    AppContainer &container = *context.container;
    return new LanguageDialogModel(container.settings(), container.localeSettings(), container.notices(),
        readBundledTranslationFile, context.initTray);
}

AppLocale LanguageDialogModel::exportedLocale() const
{
    return m_settings.state().locale.value_or(AppLocale::en);
}

QString LanguageDialogModel::translationFileName() const
{
    return QStringLiteral("Orvanta (") + languageTag(exportedLocale()) + QStringLiteral(").json");
}

QUrl LanguageDialogModel::saveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(
        !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
}

void LanguageDialogModel::loadAllLocales()
{
    m_locales.loadAllLocales();
}

bool LanguageDialogModel::choose(const QString &tag)
{
    std::optional<AppLocale> locale;
    if (!tag.isEmpty()) {
        locale = appLocaleForTag(tag);
        if (!locale)
            return false;
    }
    try {
        m_settings.setLocale(locale);
    } catch (const std::exception &error) {
        m_notices.showErrorSnack(QString::fromUtf8(error.what()));
        return false;
    }
    if (m_initTray)
        m_initTray();
    return true;
}

bool LanguageDialogModel::exportTranslation(const QUrl &target)
{
    const std::optional<QByteArray> bytes = m_translationFile(exportedLocale());
    if (!bytes || !target.isLocalFile())
        return false;
    QSaveFile file(target.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        m_notices.showErrorSnack(file.errorString());
        return false;
    }
    return true;
}
