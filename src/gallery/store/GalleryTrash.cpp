#include "gallery/store/GalleryTrash.h"

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "gallery/store/GalleryNotifier.h"

namespace {
constexpr qint64 kTrashPeriodMillis = 30LL * 86'400'000;
constexpr qint64 kMicrosPerDay = 86'400'000'000;
} // namespace

QDateTime trashCutoff(const QDateTime &time)
{
    return time.addMSecs(-kTrashPeriodMillis);
}

bool isTrashExpired(const GalleryItem &item, const QDateTime &cutoff)
{
    return item.whenDeleted && *item.whenDeleted < cutoff;
}

qint64 daysLeftInTrash(const GalleryItem &item, const QDateTime &now)
{
    if (!item.whenDeleted)
        return 30;
    const qint64 elapsedMicros = item.whenDeleted->msecsTo(now) * 1000;
    return 30 - elapsedMicros / kMicrosPerDay;
}

QCoro::Task<void> purgeTrash(GalleryNotifier &gallery, QDateTime now)
{
    const QDateTime cutoff = trashCutoff(now.toUTC());
    try {
        QCoro::Task<void> deleting = gallery.deleteGalleryItems(
            [cutoff](const GalleryItem &item) { return isTrashExpired(item, cutoff); });
        co_await deleting;
    } catch (const std::exception &error) {
        // Nobody waits for a purge: the next one tries again.
        logWarning(lcFileSaver, QStringLiteral("Purging the trash failed"), error);
    }
}
