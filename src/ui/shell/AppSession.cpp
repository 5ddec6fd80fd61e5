#include "ui/shell/AppSession.h"

#include <QGuiApplication>
#include <QPixmapCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>

#include "app/AppContainer.h"
#include "app/AppPreferences.h"
#include "app/AppRootController.h"
#include "app/HomeStartup.h"
#include "app/ShellOperations.h"
#include "app/SingleInstanceCheck.h"
#include "app/StartupArguments.h"
#include "core/logging/LogLevel.h"
#include "core/logging/LogPrinter.h"
#include "core/logging/Loggers.h"
#include "core/platform/DesktopPowerEvents.h"
#include "core/platform/Platform.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/DeviceRawInfo.h"
#include "core/state/DynamicPalette.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TranslationProvider.h"
#include "ui/desktop/AppWindow.h"
#include "ui/desktop/ApplicationExit.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/desktop/TrayWatcher.h"
#include "ui/desktop/WindowStateStore.h"
#include "ui/desktop/WindowWatcher.h"
#include "ui/shell/QmlBridge.h"
#include "ui/theme/AppTheme.h"

namespace {

// The toolkit's image cache, in KiB.
constexpr int kImageCacheLimitKiB = 300 * 1024;

QString qmlErrors(const QQmlComponent &component)
{
    QStringList lines;
    for (const QQmlError &error : component.errors())
        lines << error.toString();
    return lines.join(QLatin1Char('\n'));
}

// Creates an object of the Orvanta module by its type name.
QObject *createModuleObject(QQmlEngine &engine, const QByteArray &typeName, QQuickItem *parentItem = nullptr)
{
    QQmlComponent component(&engine);
    component.setData("import Orvanta\n" + typeName + " {}\n",
        QUrl(QStringLiteral("qrc:/orvanta-app/") + QString::fromLatin1(typeName) + ".qml"));
    QObject *object = component.beginCreate(engine.rootContext());
    if (!object)
        throw std::runtime_error(qmlErrors(component).toStdString());
    if (auto *item = qobject_cast<QQuickItem *>(object); item && parentItem)
        item->setParentItem(parentItem);
    component.completeCreate();
    if (component.isError()) {
        delete object;
        throw std::runtime_error(qmlErrors(component).toStdString());
    }
    return object;
}

AppTheme::Mode themeModeOf(ThemeMode mode)
{
    return mode == ThemeMode::dark ? AppTheme::Dark
        : mode == ThemeMode::light ? AppTheme::Light
                                   : AppTheme::System;
}

} // namespace

AppSession::AppSession(QObject *parent)
    : QObject(parent)
    , m_localeSettings(std::make_unique<LocaleSettings>())
    , m_texts(std::make_unique<TranslationProvider>(*m_localeSettings))
    , m_tray(std::make_unique<TrayIcon>(*m_localeSettings))
{ }

AppSession::~AppSession()
{
    // The screens first: they watch the holders below.
    m_trayWatcher.reset();
    m_windowWatcher.reset();
    m_window.reset();
    m_quickWindow.reset();
    m_engine.reset();
}

QCoro::Task<bool> AppSession::runStartup(QStringList arguments)
{
    setRootLogLevel(verboseLoggingRequested(arguments));
    installLogPrinter();

    std::shared_ptr<PreferencesStore> store = co_await openAppPreferences();
    if (const std::optional<QString> tag = store->localeTag())
        m_localeSettings->applyStoredLocaleTag(*tag);
    else
        m_localeSettings->followDeviceLocale();
    m_localeSettings->setUpPluralRules();
    qCDebug(lcInit) << "Preferences opened, language" << languageTag(m_localeSettings->currentAppLocale());

    // Never fails; it prints what it found.
    const std::optional<DynamicPalette> palette = readDynamicPalette();

    if (isDesktop()) {
        if (co_await askRunningInstanceToShow(*store)) {
            qCInfo(lcInit) << "Another instance is running; it was asked to show its window";
            co_return false;
        }
        qCDebug(lcInit) << "No other instance is running";
        m_tray->initTray();
        // From now on the tray menu follows the language.
        connect(m_localeSettings.get(), &LocaleSettings::currentTranslationsChanged, this, [this] {
            if (!m_exit || !m_exit->isExiting())
                m_tray->initTray();
        });

        createWindow(*store, palette);
        WindowStateStore(*store).restoreWindowBounds(*m_window);
        if (!startsHidden(arguments))
            m_window->showWindow();
        qCDebug(lcInit) << "Window ready at" << m_window->position() << m_window->size()
                        << (startsHidden(arguments) ? "(hidden)" : "(shown)");
    }

    QPixmapCache::setCacheLimit(kImageCacheLimitKiB);

    StartupValues values;
    values.preferences = store;
    values.deviceRawInfo = readDeviceRawInfo();
    values.arguments = arguments;
    values.dynamicPalette = palette;
    m_container = std::make_unique<AppContainer>(std::move(values), *m_localeSettings);
    co_return true;
}

void AppSession::createWindow(const PreferencesStore &store, const std::optional<DynamicPalette> &palette)
{
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));

    // The module's types exist once it has been imported, that is with the window.
    QObject *object = createModuleObject(*m_engine, "MainWindow");
    m_quickWindow.reset(qobject_cast<QQuickWindow *>(object));
    if (!m_quickWindow) {
        delete object;
        throw std::runtime_error("The main window is not a window");
    }

    // The window takes the stored theme before it is first shown, so it never flashes in the
    // other brightness; the screens keep it in line with the settings from then on.
    auto *theme = QmlBridge::singleton<AppTheme>(*m_engine, "Theme");
    if (!theme)
        throw std::runtime_error("The theme of the screens is missing");
    theme->setMode(themeModeOf(store.themeMode()));
    const std::optional<QColor> primary = store.primaryColor();
    theme->setPrimaryArgb(primary ? std::optional<QRgb>(primary->rgba()) : std::nullopt);
    theme->setPaletteArgb(
        palette && palette->primary.isValid() ? std::optional<QRgb>(palette->primary.rgba()) : std::nullopt);

    m_quickWindow->setTitle(m_texts->appName());
    m_window = std::make_unique<AppWindow>(m_quickWindow.get());
    // Dark or light frame: the stored theme mode, or the desktop's brightness for "system".
    m_window->setBrightness(theme->dark());
}

void AppSession::mountScreens()
{
    Q_ASSERT(m_container);
    m_operations = std::make_unique<ShellOperations>(*m_container);
    m_exit = std::make_unique<ApplicationExit>(m_tray.get(), m_operations->discovery());
    m_powerEvents = std::make_unique<DesktopPowerEvents>();

    HomeStartup::Hooks hooks;
    hooks.applyThemeBrightness = [this] {
        auto *theme = m_engine ? QmlBridge::singleton<AppTheme>(*m_engine, "Theme") : nullptr;
        if (m_window && theme)
            m_window->setBrightness(theme->dark());
    };
    hooks.terminate = [this] { m_exit->exitWithoutAnnouncement(); };
    m_homeStartup = std::make_unique<HomeStartup>(*m_operations, m_powerEvents.get(), std::move(hooks));
    m_rootController = std::make_unique<AppRootController>(*m_operations);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_rootController.get(),
        [root = m_rootController.get()](Qt::ApplicationState state) {
            root->handleForegroundChange(state == Qt::ApplicationActive
                    ? AppRootController::AppLifecycle::foreground
                    : AppRootController::AppLifecycle::background);
        });

    if (!m_engine) {
        // Not on a desktop: the screens get a window of their own.
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }
    wireDesktop();

    QmlBridgeContext context;
    context.container = m_container.get();
    context.texts = m_texts.get();
    context.operations = m_operations.get();
    context.homeStartup = m_homeStartup.get();
    context.window = m_window.get();
    context.exit = m_exit.get();
    context.closeWindow = [this] {
        if (m_windowWatcher)
            m_windowWatcher->onWindowClose();
    };
    context.exitApplication = [this] { m_exit->exitApplication(); };
    context.initTray = [this] { m_tray->initTray(); };
    QmlBridge::attach(*m_engine, std::move(context));

    if (!m_quickWindow) {
        QObject *object = createModuleObject(*m_engine, "MainWindow");
        m_quickWindow.reset(qobject_cast<QQuickWindow *>(object));
        m_window = std::make_unique<AppWindow>(m_quickWindow.get());
        m_window->showWindow();
    }
    createModuleObject(*m_engine, "AppRoot", m_quickWindow->contentItem());
}

void AppSession::wireDesktop()
{
    if (!m_window)
        return;
    auto exit = [this] { m_exit->exitApplication(); };
    m_windowWatcher = std::make_unique<WindowWatcher>(
        *m_window, WindowStateStore(m_container->preferences()), m_container->settings(), exit);
    m_trayWatcher = std::make_unique<TrayWatcher>(*m_tray, *m_window, exit);
    m_exit->setBeforeExit([this] {
        if (m_windowWatcher)
            m_windowWatcher->flush();
    });
    // After the show route has answered: showing a window for the first time takes a while, and
    // the second start waits for the answer only briefly.
    connect(m_operations.get(), &ShellOperations::showWindowRequested, m_window.get(), &AppWindow::showWindow,
        Qt::QueuedConnection);
}
