#pragma once

// What the screenshot drivers (orvanta_*_shots) share: letting the screens settle, finding an
// item by its objectName and saving a window's picture.
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QString>

#include <cstdio>

// Runs the event loop for `ms`, so that animations and image loads have finished in the picture.
inline void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Searches the object and the item tree once each: an item is often both a child and a child item.
inline QObject *findNamed(QObject *root, const QString &name, QSet<QObject *> &seen)
{
    if (seen.contains(root))
        return nullptr;
    seen.insert(root);
    if (root->objectName() == name)
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findNamed(child, name, seen))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findNamed(child, name, seen))
                return found;
        }
    }
    return nullptr;
}

inline QObject *findNamed(QObject *root, const QString &name)
{
    QSet<QObject *> seen;
    return findNamed(root, name, seen);
}

// Writes the window's picture to `path` as PNG and prints the path; false (with a line on
// standard error) when it could not be grabbed or written.
inline bool save(QQuickWindow &window, const QString &path)
{
    const QImage image = window.grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The application root in a themed window of the given size on `engine`, whose screens are
// attached, shown with the pointer parked at `pointer`, away from anything that would show its
// hover colour. Null (with the error on standard error) when it cannot be made.
inline std::unique_ptr<QQuickWindow> showAppRoot(QQmlEngine &engine, int width, int height, QPoint pointer)
{
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport Orvanta\nThemedWindow { width: %1; height: %2\n "
                                     "AppRoot {} }\n")
                          .arg(width)
                          .arg(height)
                          .toUtf8(),
        QUrl(QStringLiteral("qrc:/orvanta-shots/Shots.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    window->show();
    QCursor::setPos(pointer);
    return window;
}

// Waits, for 20 s at most, until the shell's start-up is done.
inline void waitForStartup(QQmlEngine &engine)
{
    QObject *shell = engine.singletonInstance<QObject *>(qmlTypeId("Orvanta", 1, 0, "Shell"));
    QDeadlineTimer started(20000);
    while (!shell->property("startupDone").toBool() && !started.hasExpired())
        settle(50);
}

// A driver's main: `name OUTPUT_DIR light|dark`, the pictures taken by `shoot(theme, folder)`.
inline int runShots(int argc, char *argv[], const char *name, bool (*shoot)(const QString &, const QString &))
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR light|dark\n", name);
        return 2;
    }
    QDir().mkpath(args[0]);
    return shoot(args[1], args[0]) ? 0 : 1;
}
