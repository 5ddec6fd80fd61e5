#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "core/async/Lifetime.h"
#include "ui/shell/QmlBridge.h"

// The application root's and the home page's view of the program (QML singleton `Shell`):
// whether the start-up after the first frame is done, whether the server runs, the current home
// tab, the gallery zoom, the welcome state, and the window and exit operations.
class ShellBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON

    Q_PROPERTY(bool startupDone READ startupDone NOTIFY startupDoneChanged)
    Q_PROPERTY(bool serverRunning READ serverRunning NOTIFY serverRunningChanged)
    // The start-up is done and no server runs: the home page offers to restart it.
    Q_PROPERTY(bool serverOffline READ serverOffline NOTIFY serverOfflineChanged)
    Q_PROPERTY(int homeTab READ homeTab NOTIFY homeTabChanged)
    Q_PROPERTY(int galleryZoom READ galleryZoom NOTIFY galleryZoomChanged)
    // Read once, when the screens are built: a later change takes effect at the next start.
    Q_PROPERTY(bool welcomeCompleted READ welcomeCompleted CONSTANT)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    // The glyphs of the home tabs (HomeTab order), and of each while it is selected.
    Q_PROPERTY(QStringList tabIcons READ tabIcons CONSTANT)
    Q_PROPERTY(QStringList selectedTabIcons READ selectedTabIcons CONSTANT)
    // The application navigator (AppNavigator): the one place where code outside a page pushes
    // pages, opens dialogs and sheets, or closes everything above the home page. Set by AppRoot.
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    explicit ShellBridge(const QmlBridgeContext &context, QObject *parent = nullptr);
    static ShellBridge *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    bool startupDone() const;
    bool serverRunning() const;
    bool serverOffline() const { return startupDone() && !serverRunning(); }
    int homeTab() const;
    int galleryZoom() const;
    bool welcomeCompleted() const { return m_welcomeCompleted; }
    bool desktop() const;
    static QStringList tabIcons();
    static QStringList selectedTabIcons();
    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);
    // The application navigator of an engine's screens; null while none is mounted.
    static QObject *navigatorOf(QQmlEngine *engine);

    // The home page has been built: its start-up runs once, on the next turn of the event loop.
    Q_INVOKABLE void homePageReady();
    // SetHomeTabAction with the tab of this index (0 to 4).
    Q_INVOKABLE void setHomeTab(int index);
    Q_INVOKABLE void setGalleryZoom(int zoom);
    // After the user confirmed: restarts the server, then says so and runs a quick scan; a
    // failure shows its text in an error notice.
    Q_INVOKABLE void restartServer();
    // Stores "welcome_completed"; false (and an error notice) when it could not be stored.
    Q_INVOKABLE bool markWelcomeCompleted();

    Q_INVOKABLE void showWindow();
    Q_INVOKABLE void hideWindow();
    // What the window's close button does.
    Q_INVOKABLE void closeWindow();
    Q_INVOKABLE void exitApplication();

    QCoro::Task<void> restartServerConfirmed();

Q_SIGNALS:
    void startupDoneChanged();
    void serverRunningChanged();
    void serverOfflineChanged();
    void homeTabChanged();
    void galleryZoomChanged();
    void navigatorChanged();

private:
    QmlBridgeContext m_context;
    bool m_welcomeCompleted = false;
    bool m_homeReady = false;
    int m_galleryZoom = 0;
    QPointer<QObject> m_navigator;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
