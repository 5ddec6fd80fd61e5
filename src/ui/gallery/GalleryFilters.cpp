#include "ui/gallery/GalleryFilters.h"

#include <algorithm>

#include <QHash>

namespace {

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

const FavoriteDevice *pairedRecord(const QList<FavoriteDevice> &paired, const QString &fingerprint)
{
    for (const FavoriteDevice &record : paired) {
        if (record.fingerprint == fingerprint)
            return &record;
    }
    return nullptr;
}

GallerySenderFilter senderOf(const GalleryItem &item, const QList<FavoriteDevice> &paired)
{
    GallerySenderFilter sender { .fingerprint = item.fingerprint };
    const FavoriteDevice *record = pairedRecord(paired, *item.fingerprint);
    std::optional<QString> name;
    if (record) {
        name = nonEmpty(record->editedAlias);
        if (!name)
            name = nonEmpty(record->alias);
        sender.deviceType = record->deviceType;
    }
    if (!name)
        name = nonEmpty(item.alias);
    sender.label = name.value_or(QStringLiteral("Unknown"));
    return sender;
}

} // namespace

QList<GallerySenderFilter> gallerySenderFilters(
    const QList<GalleryItem> &items, const QList<FavoriteDevice> &paired, DeviceType thisDeviceType)
{
    QList<GallerySenderFilter> senders;
    QHash<QString, qsizetype> positions;
    bool thisDevicePictures = false;
    for (const GalleryItem &item : items) {
        if (item.whenDeleted)
            continue;
        if (!item.fingerprint) {
            thisDevicePictures = true;
            continue;
        }
        if (positions.contains(*item.fingerprint))
            continue;
        positions.insert(*item.fingerprint, senders.size());
        senders.append(senderOf(item, paired));
    }
    // Paired senders come first, in the order the user gave the paired list.
    qsizetype front = 0;
    for (const FavoriteDevice &record : paired) {
        const auto found = std::find_if(senders.begin() + front, senders.end(),
            [&](const GallerySenderFilter &sender) { return sender.fingerprint == record.fingerprint; });
        if (found == senders.end())
            continue;
        std::rotate(senders.begin() + front, found, found + 1);
        ++front;
    }
    if (thisDevicePictures)
        senders.append(GallerySenderFilter { .deviceType = thisDeviceType });
    return senders;
}

GalleryFilterChoice resolveGalleryFilter(
    const RememberedGalleryFilter &remembered, const QList<GallerySenderFilter> &senders)
{
    int index = remembered.index;
    if (index >= 0) {
        const auto found = std::find_if(senders.begin(), senders.end(),
            [&](const GallerySenderFilter &sender) { return sender.fingerprint == remembered.fingerprint; });
        index = found == senders.end() ? kAllPicturesFilter : int(found - senders.begin());
    }
    if (senders.size() == 1 && index == kAllPicturesFilter)
        return { .filterIndex = 0, .remembered = {} };
    if (index == kTrashFilter || (index >= 0 && index < senders.size()))
        return { .filterIndex = index, .remembered = remembered };
    return { .filterIndex = kAllPicturesFilter, .remembered = {} };
}

RememberedGalleryFilter rememberGalleryFilter(int filterIndex, const QList<GallerySenderFilter> &senders)
{
    if (senders.size() < 2)
        return { .index = filterIndex == kTrashFilter ? kTrashFilter : kAllPicturesFilter };
    if (filterIndex >= 0 && filterIndex < senders.size())
        return { .index = filterIndex, .fingerprint = senders.at(filterIndex).fingerprint };
    return { .index = filterIndex == kTrashFilter ? kTrashFilter : kAllPicturesFilter };
}

QList<GalleryItem> visibleGalleryItems(
    const QList<GalleryItem> &items, const QList<GallerySenderFilter> &senders, int filterIndex)
{
    QList<GalleryItem> visible;
    if (filterIndex == kTrashFilter) {
        for (const GalleryItem &item : items) {
            if (item.whenDeleted)
                visible.append(item);
        }
        std::stable_sort(visible.begin(), visible.end(),
            [](const GalleryItem &a, const GalleryItem &b) { return *a.whenDeleted > *b.whenDeleted; });
        return visible;
    }
    const bool oneSender = filterIndex >= 0 && filterIndex < senders.size();
    for (const GalleryItem &item : items) {
        if (item.whenDeleted)
            continue;
        if (oneSender && item.fingerprint != senders.at(filterIndex).fingerprint)
            continue;
        visible.append(item);
    }
    return visible;
}

QString shortenName(const QString &name)
{
    constexpr qsizetype kLongest = 32;
    constexpr qsizetype kKept = 29;
    return name.size() > kLongest ? name.left(kKept) + QStringLiteral("...") : name;
}
