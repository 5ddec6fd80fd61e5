#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include "core/records/FavoriteDevice.h"

class PreferencesStore;

// The paired devices as stored under "devices", in stored order. An absent key gives the empty
// list. A stored text that is not a paired-device record is skipped with a WARNING (the key is
// written only by this program, so such a text can only come from a damaged file).
QList<FavoriteDevice> readPairedDevices(const PreferencesStore &store);

// Writes the whole list under "devices", one JSON text per record. Throws PreferencesError when
// the store cannot be written.
void persistFavorites(PreferencesStore &store, const QList<FavoriteDevice> &devices);

// Holder of the paired devices. The list changes only through the four actions below; each one
// computes a new list from the state the previous action left, stores it, and only then makes it
// the state, so a watcher never sees a list that is not stored. A failed write (PreferencesError)
// or a bad index (std::out_of_range) fails the action and leaves the state as it was.
//
// The actions are applied one at a time in the order they are called: the store writes
// synchronously, so each action runs to its end before its task is first returned to the caller.
class PairedDevicesNotifier : public QObject
{
    Q_OBJECT

public:
    explicit PairedDevicesNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent = nullptr);

    const QList<FavoriteDevice> &state() const { return m_state; }

    // A fingerprint names one device in either letter case: every action below finds its record
    // whatever the case, so an upper-case peer never gets a second record.

    // The record of a peer, found by its fingerprint, or the record whose `id` is the token a
    // requester presents.
    std::optional<FavoriteDevice> findByFingerprint(const QString &fingerprint) const;
    std::optional<FavoriteDevice> findById(const QString &id) const;

    // Replaces the first record with the same fingerprint in place, else appends the record.
    QCoro::Task<void> addOrReplacePairedDevice(FavoriteDevice device);
    // Sets alias, address and port of the first record with that fingerprint. Writes nothing
    // when there is no such record or when it already has these three values.
    QCoro::Task<void> updatePairedEndpoint(QString fingerprint, QString alias, QString ip, qint64 port);
    // Removes every record with that fingerprint; writes the list also when none was there.
    QCoro::Task<void> removePairedDevice(QString fingerprint);
    // Moves the record at `from` so that it ends at `to` (both positions in the current list).
    QCoro::Task<void> movePairedDevice(int from, int to);

Q_SIGNALS:
    void stateChanged();

private:
    void commit(QList<FavoriteDevice> devices);

    std::shared_ptr<PreferencesStore> m_store;
    QList<FavoriteDevice> m_state;
};
