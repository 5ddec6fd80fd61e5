#include "ui/about/AboutPageModel.h"

#include <QDate>
#include <QDesktopServices>

#include "app/AppContainer.h"
#include "core/state/AppVersionNotifier.h"
#include "ui/about/BundledLicenses.h"
#include "ui/shell/QmlBridge.h"

namespace {

QVariantMap mapOf(const BundledComponent &component)
{
    return { { QStringLiteral("name"), component.name }, { QStringLiteral("license"), component.license },
        { QStringLiteral("copyright"), component.copyright } };
}

} // namespace

AboutPageModel::AboutPageModel(
    AppVersionNotifier &version, std::function<bool(const QUrl &)> openUrl, QObject *parent)
    : QObject(parent)
    , m_version(version)
    , m_openUrl(std::move(openUrl))
{
    connect(&m_version, &AppVersionNotifier::stateChanged, this, &AboutPageModel::versionChanged);
}

AboutPageModel *AboutPageModel::create(QQmlEngine *, QJSEngine *jsEngine)
{
    AppContainer &container = *QmlBridge::context(jsEngine).container;
    return new AboutPageModel(
        container.appVersion(), [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

QString AboutPageModel::version() const
{
    return m_version.state().value_or(QString());
}

QString AboutPageModel::makerLabel()
{
    return QStringLiteral("orvanta.app");
}

QUrl AboutPageModel::makerUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app"));
}

QUrl AboutPageModel::termsUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app/terms"));
}

QUrl AboutPageModel::privacyUrl()
{
    return QUrl(QStringLiteral("https://orvanta.app/privacy"));
}

QVariantList AboutPageModel::libraries()
{
    QVariantList list;
    for (const BundledComponent &component : bundledLibraries())
        list << mapOf(component);
    return list;
}

QVariantMap AboutPageModel::iconFont()
{
    return mapOf(::iconFont());
}

QString AboutPageModel::iconFontNotice()
{
    return ::iconFontNotice();
}

QString AboutPageModel::ownershipLine() const
{
    return QStringLiteral("© %1 Orvanta").arg(QDate::currentDate().year());
}

void AboutPageModel::openLink(const QUrl &url) const
{
    if (m_openUrl)
        m_openUrl(url);
}
