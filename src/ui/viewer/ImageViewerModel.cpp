#include "ImageViewerModel.h"

#include <exception>

#include <QDateTime>
#include <QImageReader>

#include "gallery/store/GalleryNotifier.h"
#include "gallery/store/GalleryTrash.h"
#include "i18n/TranslationProvider.h"
#include "ui/viewer/GalleryImageProvider.h"
#include "ui/viewer/GalleryItemDateText.h"
#include "ui/widgets/PageCallback.h"

namespace {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void answer(QJSValue &done, const QJSValueList &arguments)
{
    callPage(done, arguments, "viewer callback:");
}

GalleryNotifier::Predicate withId(const QString &id)
{
    return [id](const GalleryItem &item) { return item.id == id; };
}

} // namespace

ImageViewerModel::ImageViewerModel(
    ViewerArgs args, GalleryNotifier &gallery, TranslationProvider &texts, QObject *parent)
    : QAbstractListModel(parent)
    , m_args(std::move(args))
    , m_gallery(gallery)
    , m_texts(texts)
{
    // The date follows the language.
    connect(&m_texts, &TranslationProvider::translationsChanged, this, [this] {
        if (!m_args.items.isEmpty())
            Q_EMIT dataChanged(index(0), index(count() - 1), { DateTextRole });
    });
}

int ImageViewerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

bool ImageViewerModel::decodable(const GalleryItem &item) const
{
    const QString key = item.id + QLatin1Char('/') + QString::number(item.version);
    auto found = m_decodable.constFind(key);
    if (found != m_decodable.constEnd())
        return *found;
    const bool readable = QImageReader(m_gallery.itemPath(item)).canRead();
    m_decodable.insert(key, readable);
    return readable;
}

QVariant ImageViewerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const GalleryItem &item = m_args.items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case FileNameRole:
        return item.fileName;
    case ImageUrlRole:
        return GalleryImageProvider::imageUrl(item);
    case HeroTagRole:
        return m_args.heroTag.isEmpty() ? item.id : m_args.heroTag;
    case AliasRole:
        return item.alias.value_or(QString());
    case DateTextRole:
        return galleryItemDateText(item, m_texts.toolkitLocale());
    case InTrashRole:
        return item.whenDeleted.has_value();
    case DaysLeftRole:
        return daysLeftInTrash(item);
    case DecodableRole:
        return decodable(item);
    case FilePathRole:
        return m_gallery.itemPath(item);
    case FingerprintRole:
        return item.fingerprint.value_or(QString());
    }
    return {};
}

QHash<int, QByteArray> ImageViewerModel::roleNames() const
{
    return {
        { ItemIdRole, "itemId" },
        { FileNameRole, "fileName" },
        { ImageUrlRole, "imageUrl" },
        { HeroTagRole, "heroTag" },
        { AliasRole, "alias" },
        { DateTextRole, "dateText" },
        { InTrashRole, "inTrash" },
        { DaysLeftRole, "daysLeft" },
        { DecodableRole, "decodable" },
        { FilePathRole, "filePath" },
        { FingerprintRole, "fingerprint" },
    };
}

QVariantMap ImageViewerModel::item(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= count())
        return map;
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return map;
}

void ImageViewerModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    m_args.items.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void ImageViewerModel::trashOrRestoreAt(int index, bool restore, const QJSValue &done)
{
    runTrashOrRestore(index, restore, done);
}

void ImageViewerModel::deletePermanentlyAt(int index, const QJSValue &done)
{
    runDeletePermanently(index, done);
}

void ImageViewerModel::undoLastRemoval(const QJSValue &done)
{
    runUndo(done);
}

QCoro::Task<void> ImageViewerModel::runTrashOrRestore(int index, bool restore, QJSValue done)
{
    if (index < 0 || index >= count()) {
        answer(done, { false, QString() });
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const GalleryItem before = m_args.items.at(index);
    const std::optional<QDateTime> whenDeleted
        = restore ? std::nullopt : std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
    try {
        co_await m_gallery.setGalleryItemsDeleted(withId(before.id), whenDeleted);
    } catch (const std::exception &error) {
        if (alive)
            answer(done, { false, errorText(error) });
        co_return;
    }
    if (!alive)
        co_return;
    m_args.lastRemovedIndex = index;
    m_args.lastRemovedItem = before;
    // The last picture stays in the list: the viewer closes on it.
    if (count() > 1)
        removeAt(index);
    answer(done, { true, QString() });
}

QCoro::Task<void> ImageViewerModel::runDeletePermanently(int index, QJSValue done)
{
    if (index < 0 || index >= count()) {
        answer(done, { false, QString() });
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const QString id = m_args.items.at(index).id;
    try {
        co_await m_gallery.deleteGalleryItems(withId(id));
    } catch (const std::exception &error) {
        if (alive)
            answer(done, { false, errorText(error) });
        co_return;
    }
    if (!alive)
        co_return;
    if (count() > 1)
        removeAt(index);
    answer(done, { true, QString() });
}

QCoro::Task<void> ImageViewerModel::runUndo(QJSValue done)
{
    if (m_args.lastRemovedIndex < 0 || !m_args.lastRemovedItem) {
        answer(done, { -1, QString() });
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const GalleryItem item = *m_args.lastRemovedItem;
    try {
        co_await m_gallery.addOrReplaceGalleryItem(item);
    } catch (const std::exception &error) {
        if (alive)
            answer(done, { -1, errorText(error) });
        co_return;
    }
    if (!alive)
        co_return;
    // The list may have shrunk since (a later delete): insert where the item stood, or at the end.
    const int at = std::min(m_args.lastRemovedIndex, count());
    beginInsertRows({}, at, at);
    m_args.items.insert(at, item);
    endInsertRows();
    m_args.lastRemovedIndex = -1;
    m_args.lastRemovedItem.reset();
    Q_EMIT countChanged();
    answer(done, { at, QString() });
}
