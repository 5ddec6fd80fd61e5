#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/records/DeviceType.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/GalleryItem.h"

// The gallery page's filters: one chip per sender of the pictures outside the trash, the choice
// among them, and the pictures each choice shows. Pure functions of the gallery list and the paired
// devices, so the page shows what the lists hold at every change.

// One sender chip.
struct GallerySenderFilter
{
    // Absent for the pictures of this device.
    std::optional<QString> fingerprint;
    // The sender's name; empty for this device, which the screens name in the current language.
    QString label;
    std::optional<DeviceType> deviceType;

    bool operator==(const GallerySenderFilter &) const = default;
};

// filterIndex values besides the position of a sender chip.
inline constexpr int kAllPicturesFilter = -1;
inline constexpr int kTrashFilter = -2;

// The filter the page comes back to, kept for the life of the screens: the index chosen and the
// chosen sender's fingerprint, by which a sender is found again when the chips have moved.
struct RememberedGalleryFilter
{
    int index = kAllPicturesFilter;
    std::optional<QString> fingerprint;

    bool operator==(const RememberedGalleryFilter &) const = default;
};

// The filter the page shows and what is remembered after showing it.
struct GalleryFilterChoice
{
    int filterIndex = kAllPicturesFilter;
    RememberedGalleryFilter remembered;

    bool operator==(const GalleryFilterChoice &) const = default;
};

// The sender chips of a gallery list: one per sender in the order of their first picture (newest
// first), the paired ones moved to the front in the order of the paired list, and this device's
// last when any of its pictures is outside the trash. A sender is named by its paired record
// (edited name, else its own), else by its first picture, else "Unknown".
QList<GallerySenderFilter> gallerySenderFilters(
    const QList<GalleryItem> &items, const QList<FavoriteDevice> &paired, DeviceType thisDeviceType);

// The filter to show for what is remembered: a remembered sender found by its fingerprint (gone:
// all pictures); a single sender stands selected in place of all pictures.
GalleryFilterChoice resolveGalleryFilter(
    const RememberedGalleryFilter &remembered, const QList<GallerySenderFilter> &senders);

// What choosing `filterIndex` leaves remembered: with fewer than two senders only the trash or all
// pictures, otherwise the index and the sender's fingerprint.
RememberedGalleryFilter rememberGalleryFilter(int filterIndex, const QList<GallerySenderFilter> &senders);

// The pictures a filter shows: a sender's outside the trash in list order, the trash most recently
// trashed first, or everything outside the trash.
QList<GalleryItem> visibleGalleryItems(
    const QList<GalleryItem> &items, const QList<GallerySenderFilter> &senders, int filterIndex);

// A name cut to fit a chip: longer than 32 characters, its first 29 and "...".
QString shortenName(const QString &name);
