#pragma once

#include <QQmlEngine>
#include <QSortFilterProxyModel>
#include <QVariant>

// The rows of a NearbyDeviceList whose `filterRole` holds `accepted`, in the order of their
// "position". It follows the list as it changes, row by row: a device moving in or out of the
// section, or to another place in it, moves only its own delegate.
class FilteredDeviceList : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    FilteredDeviceList(
        QAbstractItemModel *source, int filterRole, QVariant accepted, QObject *parent = nullptr);

    int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_accepted;
};
