#pragma once

#include <QList>
#include <QString>

#include "core/records/GalleryItem.h"

class QQmlEngine;

// Opens the image viewer over the screens of `engine` (on its application navigator) on a copy of
// `items`, showing `initialIndex` first; `heroTag` is the tag of the element the viewer grows from,
// empty for each item's own id. When the viewer closes with a text (its last picture went away),
// the text is shown as a notice. Nothing opens for an empty list, an index outside it or an engine
// without a navigator.
void openImageViewer(
    QQmlEngine *engine, const QList<GalleryItem> &items, int initialIndex, const QString &heroTag);
