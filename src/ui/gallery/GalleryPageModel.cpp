#include "ui/gallery/GalleryPageModel.h"

#include <exception>

#include <QDrag>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QQuickItem>
#include <QTimer>

#include "app/AppContainer.h"
#include "gallery/store/GalleryNotifier.h"
#include "gallery/store/GalleryTrash.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "ui/gallery/GalleryDragData.h"
#include "ui/gallery/GalleryFilterMemory.h"
#include "ui/gallery/GalleryTileImageProvider.h"
#include "ui/shell/QmlBridge.h"
#include "ui/viewer/OpenImageViewer.h"
#include "ui/widgets/PageCallback.h"

namespace {

void answer(QJSValue &done, const QJSValueList &arguments)
{
    callPage(done, arguments, "gallery callback:");
}

QStringList idsOf(const QList<GalleryItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const GalleryItem &item : items)
        ids.append(item.id);
    return ids;
}

// The picture the pointer carries while a drag runs: small, so it does not hide where it goes.
QPixmap dragPicture(const QString &path)
{
    constexpr int kSide = 96;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > kSide || full.height() > kSide))
        reader.setScaledSize(full.scaled(kSide, kSide, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

} // namespace

GalleryPageModel::GalleryPageModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void GalleryPageModel::classBegin()
{
    m_engine = qmlEngine(this);
    const QmlBridgeContext &context = QmlBridge::context(m_engine);
    AppContainer &container = *context.container;
    m_gallery = &container.gallery();
    m_paired = &container.pairedDevices();
    m_thisDeviceType = container.deviceRawInfo().deviceType;
    m_memory = QmlBridge::singleton<GalleryFilterMemory>(*m_engine, "GalleryFilterMemory");
    if (!m_engine->imageProvider(QLatin1String(GalleryTileImageProvider::providerId)))
        m_engine->addImageProvider(QLatin1String(GalleryTileImageProvider::providerId),
            new GalleryTileImageProvider(m_gallery->galleryDir()));
    connect(m_gallery, &GalleryNotifier::stateChanged, this, &GalleryPageModel::rebuild);
    connect(m_paired, &PairedDevicesNotifier::stateChanged, this, &GalleryPageModel::rebuild);
    rebuild();
}

int GalleryPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant GalleryPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const GalleryItem &item = m_visible.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case FileNameRole:
        return item.fileName;
    case ImageUrlRole:
        return GalleryTileImageProvider::imageUrl(item);
    case SelectedRole:
        return isSelected(item.id);
    }
    return {};
}

QHash<int, QByteArray> GalleryPageModel::roleNames() const
{
    return {
        { ItemIdRole, "itemId" },
        { FileNameRole, "fileName" },
        { ImageUrlRole, "imageUrl" },
        { SelectedRole, "selected" },
    };
}

QVariantList GalleryPageModel::senders() const
{
    QVariantList chips;
    for (const GallerySenderFilter &sender : m_senders) {
        chips.append(QVariantMap {
            { QStringLiteral("label"), shortenName(sender.label) },
            { QStringLiteral("thisDevice"), !sender.fingerprint.has_value() },
            { QStringLiteral("deviceType"), sender.deviceType ? int(*sender.deviceType) : -1 },
            { QStringLiteral("fingerprint"), sender.fingerprint.value_or(QString()) },
        });
    }
    return chips;
}

bool GalleryPageModel::allSelected() const
{
    for (const GalleryItem &item : m_visible) {
        if (!isSelected(item.id))
            return false;
    }
    return true;
}

QString GalleryPageModel::idAt(int row) const
{
    return row >= 0 && row < count() ? m_visible.at(row).id : QString();
}

void GalleryPageModel::rebuild()
{
    if (!m_gallery || !m_paired || !m_memory)
        return;
    const QList<GalleryItem> &items = m_gallery->state();
    QList<GallerySenderFilter> senders = gallerySenderFilters(items, m_paired->state(), m_thisDeviceType);
    const GalleryFilterChoice choice = resolveGalleryFilter(m_memory->remembered(), senders);
    m_memory->remember(choice.remembered);
    const bool sendersMoved = senders != m_senders;
    m_senders = std::move(senders);
    if (sendersMoved)
        Q_EMIT sendersChanged();
    if (choice.filterIndex != m_filterIndex) {
        m_filterIndex = choice.filterIndex;
        Q_EMIT filterIndexChanged();
    }
    applyVisible(visibleGalleryItems(items, m_senders, m_filterIndex));

    // A selected picture that went out of view (another filter, a deletion in the viewer) ends
    // selection mode once the page has shown the change.
    const auto hidden = [this] {
        for (const QString &id : m_selection) {
            if (!m_rows.contains(id))
                return true;
        }
        return false;
    };
    if (hidden())
        QTimer::singleShot(0, this, [this, hidden] {
            if (hidden())
                leaveSelection();
        });
    Q_EMIT selectionChanged();
}

void GalleryPageModel::applyVisible(QList<GalleryItem> visible)
{
    const int before = count();
    QSet<QString> wanted;
    for (const GalleryItem &item : visible)
        wanted.insert(item.id);
    QStringList keptInOldOrder;
    for (const GalleryItem &item : m_visible) {
        if (wanted.contains(item.id))
            keptInOldOrder.append(item.id);
    }
    QStringList keptInNewOrder;
    for (const GalleryItem &item : visible) {
        if (m_rows.contains(item.id))
            keptInNewOrder.append(item.id);
    }

    if (keptInOldOrder != keptInNewOrder) {
        // Pictures changed places (a restore in the trash view): the grid starts afresh.
        beginResetModel();
        m_visible = std::move(visible);
        reindex();
        endResetModel();
    } else {
        for (int row = count() - 1; row >= 0;) {
            if (wanted.contains(m_visible.at(row).id)) {
                --row;
                continue;
            }
            const int last = row;
            while (row >= 0 && !wanted.contains(m_visible.at(row).id))
                --row;
            beginRemoveRows({}, row + 1, last);
            m_visible.remove(row + 1, last - row);
            endRemoveRows();
        }
        const QSet<QString> kept(keptInNewOrder.cbegin(), keptInNewOrder.cend());
        for (int row = 0; row < visible.size();) {
            if (kept.contains(visible.at(row).id)) {
                ++row;
                continue;
            }
            const int first = row;
            while (row < visible.size() && !kept.contains(visible.at(row).id))
                ++row;
            beginInsertRows({}, first, row - 1);
            m_visible = m_visible.mid(0, first) + visible.mid(first, row - first) + m_visible.mid(first);
            endInsertRows();
        }
        // The rows now stand as in `visible`; an edited picture (a new version) is drawn anew.
        for (int row = 0; row < count(); ++row) {
            if (m_visible.at(row) == visible.at(row))
                continue;
            m_visible[row] = visible.at(row);
            Q_EMIT dataChanged(index(row), index(row));
        }
        reindex();
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void GalleryPageModel::reindex()
{
    m_rows.clear();
    m_rows.reserve(m_visible.size());
    for (int row = 0; row < count(); ++row)
        m_rows.insert(m_visible.at(row).id, row);
}

void GalleryPageModel::setSelection(QStringList ids)
{
    if (ids == m_selection)
        return;
    m_selection = std::move(ids);
    m_selectedIds = QSet<QString>(m_selection.cbegin(), m_selection.cend());
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), { SelectedRole });
    Q_EMIT selectionChanged();
}

void GalleryPageModel::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    Q_EMIT selectingChanged();
}

void GalleryPageModel::chooseFilter(int value)
{
    if (!m_gallery || !m_memory)
        return;
    leaveSelection();
    // Nobody waits for the purge; it only deletes what is due.
    if (value == kTrashFilter)
        purgeTrash(*m_gallery);
    m_memory->remember(rememberGalleryFilter(value, m_senders));
    rebuild();
}

void GalleryPageModel::startSelection(const QString &id)
{
    setSelecting(true);
    setSelection(id.isEmpty() ? QStringList() : QStringList { id });
}

void GalleryPageModel::toggle(int row)
{
    const QString id = idAt(row);
    if (id.isEmpty())
        return;
    if (!isSelected(id)) {
        setSelection(m_selection + QStringList { id });
        return;
    }
    QStringList rest = m_selection;
    rest.removeAll(id);
    if (rest.isEmpty())
        leaveSelection();
    else
        setSelection(rest);
}

void GalleryPageModel::tap(int row)
{
    if (row < 0 || row >= count())
        return;
    if (m_selecting)
        toggle(row);
    else
        openImageViewer(m_engine, m_visible, row, QString());
}

void GalleryPageModel::pressAndHold(int row)
{
    const QString id = idAt(row);
    if (id.isEmpty())
        return;
    if (!m_selecting)
        startSelection(id);
    else if (!isSelected(id))
        setSelection(m_selection + QStringList { id });
}

void GalleryPageModel::selectAll()
{
    setSelection(idsOf(m_visible));
}

void GalleryPageModel::invertSelection()
{
    QStringList inverted;
    for (const GalleryItem &item : m_visible) {
        if (!isSelected(item.id))
            inverted.append(item.id);
    }
    setSelection(inverted);
    if (inverted.isEmpty())
        setSelecting(false);
}

void GalleryPageModel::leaveSelection()
{
    if (!m_selecting && m_selection.isEmpty())
        return;
    setSelecting(false);
    setSelection({});
}

void GalleryPageModel::selectAllForEmptying()
{
    setSelection(idsOf(m_visible));
}

QString GalleryPageModel::firstSelectedFileName() const
{
    if (m_selection.isEmpty())
        return {};
    const int row = m_rows.value(m_selection.first(), -1);
    return row < 0 ? QString() : m_visible.at(row).fileName;
}

void GalleryPageModel::moveSelectionToTrash(const QJSValue &done)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    runSelectionAction(
        [this, now](QSet<QString> ids) {
            return m_gallery->setGalleryItemsDeleted(
                [ids](const GalleryItem &item) { return ids.contains(item.id); }, now);
        },
        done);
}

void GalleryPageModel::restoreSelection(const QJSValue &done)
{
    runSelectionAction(
        [this](QSet<QString> ids) {
            return m_gallery->setGalleryItemsDeleted(
                [ids](const GalleryItem &item) { return ids.contains(item.id); }, std::nullopt);
        },
        done);
}

void GalleryPageModel::deleteSelectionPermanently(const QJSValue &done)
{
    // Only what is in the trash goes for good, whatever else the selection may hold.
    runSelectionAction(
        [this](QSet<QString> ids) {
            return m_gallery->deleteGalleryItems(
                [ids](const GalleryItem &item) { return item.whenDeleted && ids.contains(item.id); });
        },
        done);
}

QCoro::Task<void> GalleryPageModel::runSelectionAction(
    std::function<QCoro::Task<void>(QSet<QString>)> action, QJSValue done)
{
    if (!m_gallery || m_selection.isEmpty())
        co_return;
    const LifetimeWatch alive = m_lifetime.watch();
    try {
        QCoro::Task<void> acting = action(m_selectedIds);
        co_await acting;
    } catch (const std::exception &error) {
        if (alive)
            answer(done, { -1, QString::fromUtf8(error.what()) });
        co_return;
    }
    if (alive)
        answer(done, { selectionCount(), QString() });
}

QStringList GalleryPageModel::dragItemIds(int row) const
{
    const QString id = idAt(row);
    if (id.isEmpty())
        return {};
    QStringList others;
    if (m_selecting) {
        for (const GalleryItem &item : m_visible) {
            if (isSelected(item.id))
                others.append(item.id);
        }
    }
    if (others.size() < 2)
        return { id };
    others.removeAll(id);
    return QStringList { id } + others;
}

QStringList GalleryPageModel::pathsOf(const QStringList &ids) const
{
    QStringList paths;
    for (const QString &id : ids) {
        const int row = m_rows.value(id, -1);
        if (row >= 0 && m_gallery)
            paths.append(m_gallery->itemPath(m_visible.at(row)));
    }
    return paths;
}

QMimeData *GalleryPageModel::dragMimeData(int row) const
{
    const QStringList ids = dragItemIds(row);
    return galleryDragMimeData(pathsOf(ids), ids);
}

void GalleryPageModel::dragOut(int row, QQuickItem *source)
{
    const QStringList ids = dragItemIds(row);
    if (ids.isEmpty())
        return;
    // The dragged picture joins a running selection.
    if (m_selecting && !isSelected(ids.first()))
        setSelection(m_selection + QStringList { ids.first() });
    QTimer::singleShot(0, this, [this, ids, source = QPointer<QQuickItem>(source)] { runDrag(ids, source); });
}

void GalleryPageModel::runDrag(const QStringList &ids, QPointer<QQuickItem> source)
{
    const QStringList paths = pathsOf(ids);
    if (paths.isEmpty() || !m_draggedId.isEmpty())
        return;
    // From here on the platform's drag has the pointer; the tile would otherwise wait for a release
    // that goes to the drop target.
    if (source)
        source->ungrabMouse();
    const LifetimeWatch alive = m_lifetime.watch();
    auto *drag = new QDrag(this);
    drag->setMimeData(galleryDragMimeData(paths, ids));
    const QPixmap picture = dragPicture(paths.first());
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    m_draggedId = ids.first();
    Q_EMIT draggedIdChanged();
    // The picture stays in the gallery: a copy is all a drop target may make.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (!alive)
        return;
    m_draggedId.clear();
    Q_EMIT draggedIdChanged();
}
