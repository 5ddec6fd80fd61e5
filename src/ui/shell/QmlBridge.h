#pragma once

#include <functional>

#include <QObject>
#include <QQmlEngine>

class AppContainer;
class AppWindow;
class ApplicationExit;
class HomeStartup;
class QJSEngine;
class ShellOperations;
class TranslationProvider;

// What the screens of one QML engine reach in C++.
struct QmlBridgeContext
{
    AppContainer *container = nullptr;
    TranslationProvider *texts = nullptr;
    ShellOperations *operations = nullptr;
    HomeStartup *homeStartup = nullptr;
    // The desktop window; none where the screens are shown in a window of their own (tests).
    AppWindow *window = nullptr;
    // The program's exit; none where the screens run without one (tests).
    ApplicationExit *exit = nullptr;
    // The window's close handling (store the bounds, then hide or exit).
    std::function<void()> closeWindow;
    std::function<void()> exitApplication;
    // Makes the tray icon and its menu anew (after a language choice); none without a tray.
    std::function<void()> initTray;
    // Whether the desktop shows tray icons now; none: the system's answer.
    std::function<bool()> trayAvailable;
};

// How QML reaches the state holders. One rule for every screen:
//   - texts: the context property `t` (TranslationProvider), e.g. `text: t.settings.title`;
//   - everything else: QML singletons of the module Orvanta, written in C++ under src/ui/ as view
//     models over the holders (`Shell` is the first). A singleton's static create() takes what it
//     needs from QmlBridge::context(engine), e.g.
//         static MyModel *create(QQmlEngine *, QJSEngine *engine)
//         { return new MyModel(*QmlBridge::context(engine).container); }
//     and exposes the holder's record as properties with NOTIFY signals, operations as
//     Q_INVOKABLE functions. Texts from peers are shown with textFormat: Text.PlainText.
// Around that:
//   - the application navigator is `Shell.navigator` (AppNavigator: push(), openPopup(),
//     popToFirstRoute()); a pushed page with `allowsClose: false` is not closed by Escape;
//   - notices: `Notices.showSnack/showErrorSnack` from QML, AppContainer::notices() from C++;
//   - what the layers below report (a failed capture, pictures that arrived, how a pairing
//     request ended) is worded and shown by the controllers of its area (CaptureController,
//     PairingController), which the application root makes;
//   - the home tabs are the types CapturePage, GalleryPage (zoom, selecting), DevicesPage,
//     SettingsPage and AboutPage (embedded): replace the TabPlaceholder in the screen's own
//     folder (src/ui/gallery/, src/ui/about/) by the page. HomePage.pairDialog, WelcomeGate.welcomePage
//     and SettingsPage.debugPage / welcomePage take the dialog and pages once they exist.
// attach() is called once per engine before any QML of the screens is created; it also feeds the
// `Theme` singleton from the settings and the `Notices` singleton from the container's notices.
class QmlBridge : public QObject
{
    Q_OBJECT

public:
    static QmlBridge *attach(QQmlEngine &engine, QmlBridgeContext context);
    // The context of an engine; fails loudly (qFatal) when attach() was not called.
    static const QmlBridgeContext &context(QJSEngine *engine);
    static bool isAttached(QJSEngine *engine);
    // The module's singleton of that name in `engine`, made on first use; null when the module
    // has no such type (not imported yet).
    template <typename T> static T *singleton(QQmlEngine &engine, const char *name)
    {
        const int typeId = qmlTypeId("Orvanta", 1, 0, name);
        return typeId < 0 ? nullptr : engine.singletonInstance<T *>(typeId);
    }

    const QmlBridgeContext &context() const { return m_context; }

private:
    QmlBridge(QQmlEngine &engine, QmlBridgeContext context);
    void feedTheme();
    void applyLayoutDirection();

    QQmlEngine &m_engine;
    QmlBridgeContext m_context;
    QObject *m_theme = nullptr;
};
