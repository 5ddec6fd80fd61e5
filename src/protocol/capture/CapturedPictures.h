#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/records/GalleryItem.h"

// The pictures the viewer shows after a capture: the gallery items outside the trash that came
// from `fingerprint` (none: this device's own pictures), in gallery order, newest first.
QList<GalleryItem> capturedPictures(
    const QList<GalleryItem> &gallery, const std::optional<QString> &fingerprint);
