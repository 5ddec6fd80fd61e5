#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

// Encodes the image as PNG on a worker thread and puts the file at path in one step, so the event
// loop keeps running during the encoding and a reader never sees half a picture. A file already at
// path is kept. Throws NativeHostError when the file cannot be written.
QCoro::Task<void> writePngFile(QImage image, QString path);
