#pragma once

#include <QLocale>
#include <QString>

#include "core/records/GalleryItem.h"

// The item's time stamp in local time: the locale's numeric date with a four-digit year, a blank,
// and the locale's time with seconds.
QString galleryItemDateText(const GalleryItem &item, const QLocale &locale);
