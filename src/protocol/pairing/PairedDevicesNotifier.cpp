#include "protocol/pairing/PairedDevicesNotifier.h"

#include <stdexcept>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/settings/JsonTextList.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/pairing/PairingToken.h"

QList<FavoriteDevice> readPairedDevices(const PreferencesStore &store)
{
    return readRecordTexts<FavoriteDevice>(
        [&] { return store.pairedDevices(); }, lcInit, QStringLiteral("paired devices"));
}

void persistFavorites(PreferencesStore &store, const QList<FavoriteDevice> &devices)
{
    store.setPairedDevices(recordsToJsonTexts(devices));
}

namespace {

// A peer may write its fingerprint in either letter case; it is still one device.
bool isDevice(const FavoriteDevice &record, const QString &fingerprint)
{
    return record.fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0;
}

} // namespace

PairedDevicesNotifier::PairedDevicesNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_state(readPairedDevices(*m_store))
{ }

std::optional<FavoriteDevice> PairedDevicesNotifier::findByFingerprint(const QString &fingerprint) const
{
    for (const FavoriteDevice &device : m_state) {
        if (isDevice(device, fingerprint))
            return device;
    }
    return std::nullopt;
}

std::optional<FavoriteDevice> PairedDevicesNotifier::findById(const QString &id) const
{
    // Every record is compared, so the time taken tells nothing about which one matched.
    std::optional<FavoriteDevice> found;
    for (const FavoriteDevice &device : m_state) {
        if (pairingTokensEqual(id, device.id) && !found)
            found = device;
    }
    return found;
}

// The actions hold no co_await: each one reads the state, writes and commits in one turn, which
// is what keeps them in dispatch order. Should the store ever write asynchronously, they need a
// queue of their own.

QCoro::Task<void> PairedDevicesNotifier::addOrReplacePairedDevice(FavoriteDevice device)
{
    QList<FavoriteDevice> devices = m_state;
    const auto found = std::find_if(devices.begin(), devices.end(),
        [&](const FavoriteDevice &existing) { return isDevice(existing, device.fingerprint); });
    if (found == devices.end())
        devices.append(std::move(device));
    else
        *found = std::move(device);
    commit(std::move(devices));
    co_return;
}

QCoro::Task<void> PairedDevicesNotifier::updatePairedEndpoint(
    QString fingerprint, QString alias, QString ip, qint64 port)
{
    QList<FavoriteDevice> devices = m_state;
    const auto found = std::find_if(devices.begin(), devices.end(),
        [&](const FavoriteDevice &existing) { return isDevice(existing, fingerprint); });
    if (found == devices.end())
        co_return;
    if (found->alias == alias && found->ip == ip && found->port == port)
        co_return;
    *found = found->copyWith({ .ip = ip, .port = port, .alias = alias });
    commit(std::move(devices));
}

QCoro::Task<void> PairedDevicesNotifier::removePairedDevice(QString fingerprint)
{
    QList<FavoriteDevice> devices = m_state;
    devices.removeIf([&](const FavoriteDevice &existing) { return isDevice(existing, fingerprint); });
    commit(std::move(devices));
    co_return;
}

QCoro::Task<void> PairedDevicesNotifier::movePairedDevice(int from, int to)
{
    const qsizetype size = m_state.size();
    if (from < 0 || from >= size || to < 0 || to >= size) {
        throw std::out_of_range(QStringLiteral("Cannot move paired device %1 to %2 in a list of %3")
                                    .arg(from)
                                    .arg(to)
                                    .arg(size)
                                    .toStdString());
    }
    QList<FavoriteDevice> devices = m_state;
    devices.move(from, to);
    commit(std::move(devices));
    co_return;
}

void PairedDevicesNotifier::commit(QList<FavoriteDevice> devices)
{
    persistFavorites(*m_store, devices);
    if (devices == m_state)
        return;
    m_state = std::move(devices);
    Q_EMIT stateChanged();
}
