#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/records/GalleryItem.h"

// What an opener hands the viewer: the pictures to page through, in display order, the page shown
// first and the tag of the element the viewer grows from (empty: each page uses its item's id).
// From then on the viewer owns the list and keeps it in step with its own trash, restore and delete.
struct ViewerArgs
{
    QList<GalleryItem> items;
    int initialIndex = 0;
    QString heroTag;
    // The latest trashed or restored item as it was before, and where it stood, for undo.
    std::optional<GalleryItem> lastRemovedItem;
    int lastRemovedIndex = -1;
};
