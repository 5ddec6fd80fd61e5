#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include "core/records/FavoriteDevice.h"

// The paired devices of the devices page for QML, one row per record in the stored order, keyed
// by the record's id. A new list is laid over the rows one by one: a record that went is removed,
// a new one inserted, one that changed place moved, and one that changed announces its row only,
// so the rows of a ReorderableItemList stay while a name changes or a row is moved.
//
// Role: "listItem", the record's map (DeviceMaps.h) with its "id", as a ReorderableItemList hands
// it to a row.
class PairedDeviceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ListItemRole = Qt::UserRole + 1 };

    explicit PairedDeviceList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_records.size()); }

    // At most one row per id: a later record of an id already listed is left out.
    void setRecords(const QList<FavoriteDevice> &records);
    // Moves the row at `from` so that it ends up at `to`, ahead of the store that follows.
    bool moveRecord(int from, int to);

Q_SIGNALS:
    void countChanged();

private:
    qsizetype indexOf(const QString &id, qsizetype from) const;

    QList<FavoriteDevice> m_records;
};
