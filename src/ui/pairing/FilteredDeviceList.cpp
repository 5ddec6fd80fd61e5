#include "ui/pairing/FilteredDeviceList.h"

#include "ui/pairing/NearbyDeviceList.h"

FilteredDeviceList::FilteredDeviceList(
    QAbstractItemModel *source, int filterRole, QVariant accepted, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_accepted(std::move(accepted))
{
    // The roles the proxy goes by: a change of one of them sorts or filters again, a change of
    // any other only reaches the delegate.
    setFilterRole(filterRole);
    setSortRole(NearbyDeviceList::PositionRole);
    setSourceModel(source);
    sort(0);
    connect(this, &QAbstractItemModel::rowsInserted, this, &FilteredDeviceList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FilteredDeviceList::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &FilteredDeviceList::countChanged);
}

bool FilteredDeviceList::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return sourceModel()->index(sourceRow, 0, sourceParent).data(filterRole()) == m_accepted;
}
