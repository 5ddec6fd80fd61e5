#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

// Runs real QML of the Orvanta module (linked statically, as in the application) in a test: Material
// style, the offscreen platform (set by orvanta_add_test), and a message handler that fails the
// running test function on any QML warning (categories qml, js, qt.qml*, qt.quick*, and default-
// category messages about QML) or engine warning. Make one harness per test function (init/cleanup),
// so that warnings of tearing down still count against that function.
class QmlTestHarness
{
public:
    QmlTestHarness();
    ~QmlTestHarness();
    QmlTestHarness(const QmlTestHarness &) = delete;
    QmlTestHarness &operator=(const QmlTestHarness &) = delete;

    QQmlEngine &engine() { return *m_engine; }

    // Creates the object of `qml` (its root must be a window: ThemedWindow or ApplicationWindow),
    // shows it and waits until it is exposed. Fails the test and returns nullptr on errors.
    QQuickWindow *load(const QByteArray &qml);
    QQuickWindow *window() const { return m_window; }

    // The first object named `objectName` below `within` (default: the window), searching both the
    // object tree and the item tree, so that popups and their contents are found too.
    QObject *find(const QString &objectName, QObject *within = nullptr) const;
    template <typename T> T *find(const QString &objectName, QObject *within = nullptr) const
    {
        return qobject_cast<T *>(find(objectName, within));
    }
    QList<QObject *> findAll(const QString &objectName, QObject *within = nullptr) const;

    // The engine's instance of an Orvanta singleton ("Theme", "Notices", "LayoutHelper").
    QObject *singleton(const char *typeName);

    // Resizes the window and waits until QML sees the new width.
    bool setWindowWidth(int width);

    // Left click in the middle of a QQuickItem. False when `item` is not a visible item.
    bool click(QObject *item);
    // Types ASCII text into the focused item, one key at a time.
    void typeText(const QString &text);
    // Waits until a Popup has finished opening / closing (or, closing, has been destroyed). The limit is
    // generous for busy machines: the popup's own transitions decide how long it takes.
    bool waitOpened(QObject *popup, int timeoutMs = 20000);
    bool waitClosed(QObject *popup, int timeoutMs = 20000);
    // Clicks `control` and waits for the popup named `popupName` that it opens to finish opening.
    QObject *openPopup(QObject *control, const QString &popupName, int timeoutMs = 20000);
    // Replaces the text of a field as a user would: focus, select all, type.
    bool replaceText(QObject *field, const QString &text);

    // Every QML warning seen so far (each has also failed the test).
    QStringList warnings() const { return m_warnings; }
    // Warnings that contain `fragment` are what the test provokes (a file that holds no picture
    // shown by an Image): they no longer fail it, for the rest of this harness's life.
    void expectWarning(const QString &fragment) { m_expected << fragment; }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void recordWarning(const QString &message);

    QtMessageHandler m_previousHandler = nullptr;
    QmlTestHarness *m_previousHarness = nullptr;
    QScopedPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QStringList m_warnings;
    QStringList m_expected;
};
