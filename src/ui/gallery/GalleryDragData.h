#pragma once

#include <QByteArray>
#include <QStringList>

class QMimeData;

// What a picture dragged out of the gallery carries.

// The program's own mark on its drags: the ids of the pictures, one a line. The window's drop area
// refuses a drag that carries it, so a picture dragged back in is not imported twice.
inline constexpr char kGalleryDragMimeType[] = "application/x-orvanta-gallery-items";

// The files as "text/uri-list" (percent-encoded local file URLs, in the given order), which file
// managers and other programs take, and the ids under the program's own type. The caller owns it.
QMimeData *galleryDragMimeData(const QStringList &filePaths, const QStringList &itemIds);
