#pragma once

// What the screenshot drivers (orvanta_*_shots) share: letting the screens settle, finding an
// item by its objectName and saving a window's picture.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QQuickItem>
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
