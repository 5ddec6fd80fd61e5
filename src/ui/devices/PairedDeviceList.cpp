#include "ui/devices/PairedDeviceList.h"

#include <QSet>

#include "ui/pairing/DeviceMaps.h"

PairedDeviceList::PairedDeviceList(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &PairedDeviceList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PairedDeviceList::countChanged);
}

int PairedDeviceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PairedDeviceList::data(const QModelIndex &index, int role) const
{
    if (role != ListItemRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FavoriteDevice &record = m_records.at(index.row());
    QVariantMap map = favoriteToMap(record);
    map.insert(QStringLiteral("id"), record.id);
    return map;
}

QHash<int, QByteArray> PairedDeviceList::roleNames() const
{
    return { { ListItemRole, "listItem" } };
}

qsizetype PairedDeviceList::indexOf(const QString &id, qsizetype from) const
{
    for (qsizetype i = from; i < m_records.size(); ++i) {
        if (m_records[i].id == id)
            return i;
    }
    return -1;
}

void PairedDeviceList::setRecords(const QList<FavoriteDevice> &records)
{
    QList<FavoriteDevice> target;
    QSet<QString> ids;
    for (const FavoriteDevice &record : records) {
        if (!ids.contains(record.id)) {
            ids.insert(record.id);
            target.append(record);
        }
    }

    for (qsizetype i = m_records.size() - 1; i >= 0; --i) {
        if (ids.contains(m_records[i].id))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_records.removeAt(i);
        endRemoveRows();
    }

    // The rows before `i` match the list already, so a record still to place stands at `i` or
    // after it.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const qsizetype at = indexOf(target[i].id, i);
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_records.insert(i, target[i]);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_records.move(at, i);
            endMoveRows();
        }
        if (m_records[i] != target[i]) {
            m_records[i] = target[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)), { ListItemRole });
        }
    }
}

bool PairedDeviceList::moveRecord(int from, int to)
{
    if (from < 0 || to < 0 || from >= count() || to >= count() || from == to)
        return false;
    // The row goes before the row that stands at `to` now, or after it when it moves down.
    beginMoveRows({}, from, from, {}, from < to ? to + 1 : to);
    m_records.move(from, to);
    endMoveRows();
    return true;
}
