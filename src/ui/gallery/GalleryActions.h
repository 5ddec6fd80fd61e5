#pragma once

#include <QCoro/QCoroTask>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

#include "core/async/Lifetime.h"

class GalleryNotifier;

// What the screens do with the gallery outside its page (QML singleton `GalleryActions`): take
// files dropped on the window, tell the program's own drags from others, and purge the trash.
class GalleryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit GalleryActions(GalleryNotifier &gallery, QObject *parent = nullptr);
    static GalleryActions *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Whether the window takes a drag with these formats: files, and not a drag out of its own
    // gallery.
    Q_INVOKABLE bool acceptsDrop(const QStringList &formats) const;
    // The image files among the dropped files and folders (listed and copied off the event loop)
    // go into the gallery; then done(added, errorText): the number of pictures added, and the
    // error's text when adding them failed as a whole.
    Q_INVOKABLE void importDroppedUrls(const QList<QUrl> &urls, const QJSValue &done);
    // Deletes what has been in the trash for more than 30 days; nobody waits for it.
    Q_INVOKABLE void purgeTrash();

private:
    QCoro::Task<void> runImport(QStringList paths, QJSValue done);

    GalleryNotifier &m_gallery;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
