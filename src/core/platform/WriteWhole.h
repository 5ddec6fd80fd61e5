#pragma once

#include <QByteArrayView>

class QIODevice;

// Writes all of `data` to `device`. A file system that fills up takes only part of a write and
// reports nothing; the rest is offered again until it is taken or refused. False when a write is
// refused: the device's errorString() then holds the system's reason ("No space left on device").
bool writeWhole(QIODevice &device, QByteArrayView data);
