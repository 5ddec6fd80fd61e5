#include "ui/shell/QmlBridge.h"

#include <memory>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "app/AppContainer.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/TranslationProvider.h"
#include "ui/desktop/AppWindow.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/Notices.h"

namespace {

// The module's types are registered when an engine first imports it.
void importModule(QQmlEngine &engine)
{
    QQmlComponent probe(&engine);
    probe.setData(
        "import QtQml\nimport Orvanta\nQtObject {}\n", QUrl(QStringLiteral("qrc:/orvanta-bridge/Probe.qml")));
    std::unique_ptr<QObject> object(probe.create());
}

AppTheme::Mode themeMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return AppTheme::Light;
    case ThemeMode::dark:
        return AppTheme::Dark;
    case ThemeMode::system:
        break;
    }
    return AppTheme::System;
}

} // namespace

QmlBridge::QmlBridge(QQmlEngine &engine, QmlBridgeContext context)
    : QObject(&engine)
    , m_engine(engine)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("orvantaQmlBridge"));
}

QmlBridge *QmlBridge::attach(QQmlEngine &engine, QmlBridgeContext context)
{
    Q_ASSERT(context.container && context.texts && context.operations && context.homeStartup);
    Q_ASSERT(!isAttached(&engine));
    auto *bridge = new QmlBridge(engine, std::move(context));
    const QmlBridgeContext &c = bridge->m_context;

    engine.rootContext()->setContextProperty(QStringLiteral("t"), c.texts);
    importModule(engine);
    engine.setUiLanguage(c.texts->localeTag());

    if (auto *notices = singleton<Notices>(engine, "Notices"))
        notices->setCenter(&c.container->notices());

    auto *theme = singleton<AppTheme>(engine, "Theme");
    bridge->m_theme = theme;
    if (theme) {
        bridge->feedTheme();
        connect(&c.container->settings(), &SettingsNotifier::stateChanged, bridge, &QmlBridge::feedTheme);
        if (c.window) {
            AppWindow *window = c.window;
            // The frame follows the theme in use: the setting, or the desktop's brightness while
            // the setting says system.
            connect(theme, &AppTheme::schemeChanged, window,
                [window, theme] { window->setBrightness(theme->dark()); });
        }
    }

    bridge->applyLayoutDirection();
    connect(c.texts, &TranslationProvider::translationsChanged, bridge, [bridge] {
        bridge->m_engine.setUiLanguage(bridge->m_context.texts->localeTag());
        bridge->applyLayoutDirection();
    });
    return bridge;
}

bool QmlBridge::isAttached(QJSEngine *engine)
{
    return engine
        && engine->findChild<QmlBridge *>(QStringLiteral("orvantaQmlBridge"), Qt::FindDirectChildrenOnly);
}

const QmlBridgeContext &QmlBridge::context(QJSEngine *engine)
{
    auto *bridge = engine
        ? engine->findChild<QmlBridge *>(QStringLiteral("orvantaQmlBridge"), Qt::FindDirectChildrenOnly)
        : nullptr;
    if (!bridge)
        qFatal("QmlBridge::attach() was not called for this QML engine");
    return bridge->m_context;
}

void QmlBridge::feedTheme()
{
    auto *theme = qobject_cast<AppTheme *>(m_theme);
    if (!theme)
        return;
    AppContainer &container = *m_context.container;
    const SettingsState &settings = container.settings().state();
    theme->setMode(themeMode(settings.themeMode));
    theme->setPrimaryArgb(
        settings.primaryColor ? std::optional<QRgb>(settings.primaryColor->rgba()) : std::nullopt);
    const auto &palette = container.dynamicPalette();
    theme->setPaletteArgb(
        palette && palette->primary.isValid() ? std::optional<QRgb>(palette->primary.rgba()) : std::nullopt);
}

void QmlBridge::applyLayoutDirection()
{
    QGuiApplication::setLayoutDirection(m_context.texts->toolkitLocale().textDirection());
}
