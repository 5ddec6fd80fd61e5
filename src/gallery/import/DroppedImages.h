#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Which files of a drop on the window go into the gallery.
//
// A dropped file counts when it is a regular file with an image extension, even when its name
// begins with "."; a dropped folder is walked with all its sub-folders (each folder's files in
// name order before its sub-folders), passing over files whose own name begins with ".". Only
// regular files count: pipes, sockets and devices would hold a copy up for good. Folders behind a
// link are not followed, so a link loop ends nothing and a drop never reaches outside what was
// dropped. Nothing inside `skippedFolder` (the program's own data, its gallery among it) is taken,
// so dropping a parent folder does not import the gallery into itself.
QStringList collectDroppedImages(const QStringList &paths, const QString &skippedFolder);

// The same on a worker thread: a large folder tree takes a while to list.
QCoro::Task<QStringList> findDroppedImages(QStringList paths, QString skippedFolder);
