#include "ui/shell/ShellBridge.h"

#include <QPointer>
#include <QTimer>

#include "app/AppContainer.h"
#include "app/DiscoveryOperations.h"
#include "app/HomeStartup.h"
#include "app/HomeTabNotifier.h"
#include "app/ShellOperations.h"
#include "app/WelcomeCompletion.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NoticeCenter.h"
#include "i18n/LocaleSettings.h"
#include "ui/desktop/AppWindow.h"

ShellBridge::ShellBridge(const QmlBridgeContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    AppContainer &container = *m_context.container;
    m_welcomeCompleted = isWelcomeCompleted(container.preferences());
    m_galleryZoom = int(container.settings().state().galleryZoom);

    connect(m_context.homeStartup, &HomeStartup::startupDoneChanged, this, [this] {
        Q_EMIT startupDoneChanged();
        Q_EMIT serverOfflineChanged();
    });
    connect(m_context.operations, &ShellOperations::serverRunningChanged, this, [this] {
        Q_EMIT serverRunningChanged();
        Q_EMIT serverOfflineChanged();
    });
    connect(&container.homeTab(), &HomeTabNotifier::stateChanged, this, &ShellBridge::homeTabChanged);
    connect(&container.settings(), &SettingsNotifier::stateChanged, this, [this](const SettingsState &state) {
        if (state.galleryZoom == m_galleryZoom)
            return;
        m_galleryZoom = int(state.galleryZoom);
        Q_EMIT galleryZoomChanged();
    });
}

ShellBridge *ShellBridge::create(QQmlEngine *, QJSEngine *jsEngine)
{
    return new ShellBridge(QmlBridge::context(jsEngine));
}

bool ShellBridge::startupDone() const
{
    return m_context.homeStartup->isStartupDone();
}

bool ShellBridge::serverRunning() const
{
    return m_context.operations->serverRunning();
}

int ShellBridge::homeTab() const
{
    return homeTabIndex(m_context.container->homeTab().state());
}

int ShellBridge::galleryZoom() const
{
    return m_galleryZoom;
}

bool ShellBridge::desktop() const
{
    return isDesktop();
}

QStringList ShellBridge::tabIcons()
{
    return { QStringLiteral("photo_camera"), QStringLiteral("photo_library"), QStringLiteral("devices"),
        QStringLiteral("settings"), QStringLiteral("info_outline") };
}

QStringList ShellBridge::selectedTabIcons()
{
    return { QStringLiteral("photo_camera"), QStringLiteral("photo_library"), QStringLiteral("devices"),
        QStringLiteral("settings"), QStringLiteral("info") };
}

void ShellBridge::setNavigator(QObject *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    Q_EMIT navigatorChanged();
}

QObject *ShellBridge::navigatorOf(QQmlEngine *engine)
{
    auto *shell = engine ? QmlBridge::singleton<ShellBridge>(*engine, "Shell") : nullptr;
    return shell ? shell->navigator() : nullptr;
}

void ShellBridge::homePageReady()
{
    if (m_homeReady)
        return;
    m_homeReady = true;
    QPointer<HomeStartup> startup(m_context.homeStartup);
    QTimer::singleShot(0, startup, [startup] {
        if (startup)
            startup->onHomeFirstFrame();
    });
}

void ShellBridge::setHomeTab(int index)
{
    if (const auto tab = homeTabFromIndex(index))
        m_context.container->homeTab().setHomeTab(*tab);
}

void ShellBridge::setGalleryZoom(int zoom)
{
    try {
        m_context.container->settings().setGalleryZoom(zoom);
    } catch (const std::exception &error) {
        m_context.container->notices().showErrorSnack(QString::fromUtf8(error.what()));
    }
}

void ShellBridge::restartServer()
{
    restartServerConfirmed();
}

QCoro::Task<void> ShellBridge::restartServerConfirmed()
{
    const LifetimeWatch alive = m_lifetime.watch();
    ShellOperations *operations = m_context.operations;
    AppContainer *container = m_context.container;
    try {
        co_await operations->restartServer();
        if (!alive)
            co_return;
        container->notices().showSnack(
            container->localeSettings().currentTranslations()->text(u"messages.serverRestarted"));
        co_await operations->discovery().quickScan();
    } catch (const std::exception &error) {
        if (alive)
            container->notices().showErrorSnack(QString::fromUtf8(error.what()));
    }
}

bool ShellBridge::markWelcomeCompleted()
{
    try {
        ::markWelcomeCompleted(m_context.container->preferences());
        return true;
    } catch (const std::exception &error) {
        m_context.container->notices().showErrorSnack(QString::fromUtf8(error.what()));
        return false;
    }
}

void ShellBridge::showWindow()
{
    if (m_context.window)
        m_context.window->showWindow();
}

void ShellBridge::hideWindow()
{
    if (m_context.window)
        m_context.window->hideWindow();
}

void ShellBridge::closeWindow()
{
    if (m_context.closeWindow)
        m_context.closeWindow();
}

void ShellBridge::exitApplication()
{
    if (m_context.exitApplication)
        m_context.exitApplication();
}
