#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where display `index` lies in a picture of the whole desktop, given the displays' geometries in
// logical coordinates. The picture may be scaled (device pixels), but evenly in both directions;
// when it is not, or the index names no display, the answer is an empty rectangle.
QRect displayAreaInDesktopPicture(QSize pictureSize, const QList<QRect> &displays, int index);
