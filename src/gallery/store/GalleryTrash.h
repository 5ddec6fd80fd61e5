#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include "core/records/GalleryItem.h"

class GalleryNotifier;

// The trash: a picture moved there is only marked (whenDeleted); it is deleted by purgeTrash
// once it has been there for more than 30 days.

// `time` minus 30 days.
QDateTime trashCutoff(const QDateTime &time);
// Whether the item has been in the trash since strictly before the cutoff.
bool isTrashExpired(const GalleryItem &item, const QDateTime &cutoff);
// 30 minus the whole days the item has been in the trash (not clamped: an item kept past its
// 30 days gives 0 or less); 30 outside the trash.
qint64 daysLeftInTrash(const GalleryItem &item, const QDateTime &now = QDateTime::currentDateTimeUtc());
// Deletes the items whose 30 days in the trash are over; a failure is logged, not raised.
QCoro::Task<void> purgeTrash(GalleryNotifier &gallery, QDateTime now = QDateTime::currentDateTimeUtc());
