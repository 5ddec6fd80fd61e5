#include "ui/pairing/NearbyDeviceList.h"

#include <QSet>

#include "core/records/PeerText.h"
#include "ui/pairing/DeviceMaps.h"

namespace {

constexpr int kFirstRole = NearbyDeviceList::FingerprintRole;
constexpr int kLastRole = NearbyDeviceList::PositionRole;

} // namespace

NearbyDeviceList::NearbyDeviceList(QObject *parent)
    : QAbstractListModel(parent)
{ }

int NearbyDeviceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NearbyDeviceList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return valueOf(m_rows.at(index.row()), role);
}

QHash<int, QByteArray> NearbyDeviceList::roleNames() const
{
    return {
        { FingerprintRole, "fingerprint" },
        { DeviceRole, "device" },
        { HasRecordRole, "hasRecord" },
        { PairedRole, "paired" },
        { MonitorRole, "monitor" },
        { NameRole, "name" },
        { HiddenRole, "hidden" },
        { PositionRole, "position" },
    };
}

QVariant NearbyDeviceList::valueOf(const NearbyDeviceRow &row, int role)
{
    const std::optional<FavoriteDevice> &record = row.record;
    switch (role) {
    case FingerprintRole:
        return row.device.fingerprint;
    case DeviceRole:
        return deviceToMap(row.device);
    case HasRecordRole:
        return record.has_value();
    case PairedRole:
        return record && record->pairId.has_value();
    case MonitorRole:
        return record && record->monitor ? int(*record->monitor) : -1;
    case NameRole:
        return record ? shownName(*record) : singleLine(row.device.alias);
    case HiddenRole:
        return row.hidden;
    case PositionRole:
        return row.position;
    default:
        return {};
    }
}

qsizetype NearbyDeviceList::indexOf(const QString &fingerprint) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].device.fingerprint == fingerprint)
            return i;
    }
    return -1;
}

void NearbyDeviceList::setRows(const QList<NearbyDeviceRow> &rows)
{
    QList<NearbyDeviceRow> incoming;
    QSet<QString> fingerprints;
    for (const NearbyDeviceRow &row : rows) {
        if (!fingerprints.contains(row.device.fingerprint)) {
            fingerprints.insert(row.device.fingerprint);
            incoming.append(row);
        }
    }

    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (fingerprints.contains(m_rows[i].device.fingerprint))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }

    QList<NearbyDeviceRow> added;
    for (const NearbyDeviceRow &row : incoming) {
        const qsizetype at = indexOf(row.device.fingerprint);
        if (at < 0) {
            added.append(row);
            continue;
        }
        if (m_rows[at] == row)
            continue;
        QList<int> changed;
        for (int role = kFirstRole; role <= kLastRole; ++role) {
            if (valueOf(m_rows[at], role) != valueOf(row, role))
                changed.append(role);
        }
        m_rows[at] = row;
        if (!changed.isEmpty())
            Q_EMIT dataChanged(index(int(at)), index(int(at)), changed);
    }

    if (added.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size() - 1));
    m_rows.append(added);
    endInsertRows();
}

std::optional<Device> NearbyDeviceList::deviceByFingerprint(const QString &fingerprint) const
{
    const qsizetype at = indexOf(fingerprint);
    if (at < 0)
        return std::nullopt;
    return m_rows[at].device;
}
