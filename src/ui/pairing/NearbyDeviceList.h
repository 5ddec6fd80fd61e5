#pragma once

#include <optional>

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

// One nearby device as a list on screen shows it: the device, its paired record (if any), and
// where it stands: in the main list or under "Show more", and its place there.
struct NearbyDeviceRow
{
    Device device;
    std::optional<FavoriteDevice> record;
    bool hidden = false;
    int position = 0;

    bool operator==(const NearbyDeviceRow &) const = default;
};

// The nearby devices of a screen for QML, one row per device, keyed by its fingerprint. A new list
// is laid over the rows one by one: a device that went is removed, a new one inserted, and one
// that changed announces only the roles that did, so a delegate stays where it is while its
// device is renamed, paired or moved; the order and the sections are left to a FilteredDeviceList
// over it (by "position" and "hidden").
//
// Roles: "fingerprint"; "device", the device's map (DeviceMaps.h); "hasRecord"; "paired" (the
// record's pairing is complete); "monitor", the record's display (-1 for none); "name", the name
// it is shown by: the user's name for it, else the record's, else its own, on one line; "hidden";
// "position".
class NearbyDeviceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        FingerprintRole = Qt::UserRole + 1,
        DeviceRole,
        HasRecordRole,
        PairedRole,
        MonitorRole,
        NameRole,
        HiddenRole,
        PositionRole,
    };

    explicit NearbyDeviceList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // At most one row per fingerprint: a later row of a fingerprint already listed is left out.
    void setRows(const QList<NearbyDeviceRow> &rows);
    std::optional<Device> deviceByFingerprint(const QString &fingerprint) const;

private:
    static QVariant valueOf(const NearbyDeviceRow &row, int role);
    qsizetype indexOf(const QString &fingerprint) const;

    QList<NearbyDeviceRow> m_rows;
};
