#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

class AppContainer;
class AppRootController;
class AppWindow;
class ApplicationExit;
class DesktopPowerEvents;
struct DynamicPalette;
class PreferencesStore;
class HomeStartup;
class LocaleSettings;
class QQmlEngine;
class QQuickWindow;
class ShellOperations;
class TranslationProvider;
class TrayIcon;
class TrayWatcher;
class WindowWatcher;

// One run of the program: everything the start-up builds before the first frame, the screen tree
// it then hands to the toolkit, and the desktop integration around it (tray, window watcher,
// power events, exit). Owns all of it until the process ends; main() drives it.
class AppSession : public QObject
{
    Q_OBJECT

public:
    explicit AppSession(QObject *parent = nullptr);
    ~AppSession() override;

    // Everything that must exist before the first frame, in order: log level and printer,
    // preferences and language, plural rules, on desktop the single-instance check, the tray and
    // the window (shown unless started hidden), the image cache limit and the state container.
    // False when another instance answered and was asked to show its window: nothing is built
    // then. Failures of the preference store or the window are raised.
    QCoro::Task<bool> runStartup(QStringList arguments);

    // Builds the screen tree (the application root with the home page) in the window. Throws
    // std::runtime_error when the screens cannot be created.
    void mountScreens();

    AppContainer *container() const { return m_container.get(); }
    AppWindow *window() const { return m_window.get(); }
    QQmlEngine *engine() const { return m_engine.get(); }

private:
    void createWindow(const PreferencesStore &store, const std::optional<DynamicPalette> &palette);
    void wireDesktop();

    std::unique_ptr<LocaleSettings> m_localeSettings;
    std::unique_ptr<TranslationProvider> m_texts;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<ShellOperations> m_operations;
    std::unique_ptr<DesktopPowerEvents> m_powerEvents;
    std::unique_ptr<ApplicationExit> m_exit;
    std::unique_ptr<HomeStartup> m_homeStartup;
    std::unique_ptr<AppRootController> m_rootController;
    // The screens go before the holders they show.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_quickWindow;
    std::unique_ptr<AppWindow> m_window;
    std::unique_ptr<WindowWatcher> m_windowWatcher;
    std::unique_ptr<TrayWatcher> m_trayWatcher;
};
