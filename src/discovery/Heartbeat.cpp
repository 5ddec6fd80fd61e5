#include "discovery/Heartbeat.h"

#include <utility>
#include <vector>

#include <QScopeGuard>

#include "core/logging/LogSafe.h"
#include "core/logging/Loggers.h"
#include "core/platform/Platform.h"
#include "core/state/NetworkLog.h"
#include "discovery/BoundedTaskPool.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

int HeartbeatOptions::defaultBatchSize()
{
    return isDesktop() ? 8 : 4;
}

Heartbeat::Heartbeat(
    NearbyPresence &presence, HeartbeatLinks links, HeartbeatOptions options, QObject *parent)
    : QObject(parent)
    , m_presence(presence)
    , m_links(std::move(links))
    , m_options(options)
{
    connect(&m_timer, &QTimer::timeout, this, &Heartbeat::scheduleHeartbeat);
    m_recheckTimer.setSingleShot(true);
    connect(&m_recheckTimer, &QTimer::timeout, this, &Heartbeat::scheduleHeartbeat);
    connect(&m_presence, &NearbyPresence::pendingCleared, &m_recheckTimer, &QTimer::stop);
    m_timer.start(m_options.interval);
}

Heartbeat::~Heartbeat()
{
    m_lifetime.end();
    m_timer.stop();
    m_recheckTimer.stop();
    if (m_cancelRunningPool)
        m_cancelRunningPool();
}

void Heartbeat::scheduleHeartbeat()
{
    if (m_pass.isRunning()) {
        recheckPending();
        return;
    }
    runPass();
}

QCoro::Task<void> Heartbeat::runPass()
{
    const LifetimeWatch alive = m_lifetime.watch();
    const JoinableRun pass = JoinableRun::begin(this);
    m_pass = pass;
    try {
        co_await heartbeatPass();
    } catch (const std::exception &error) {
        // The checks never fail; this guards the timer against a fault in a link.
        if (alive)
            qCWarning(lcNearbyDevices, "Heartbeat pass failed: %s", error.what());
    }
    if (!alive)
        co_return;
    if (m_pass == pass)
        endPass();
    if (alive)
        recheckPending();
}

void Heartbeat::endPass()
{
    // Waiters go on from the event loop; one that finds another pass begun meanwhile waits again.
    m_pass.finish();
    Q_EMIT passFinished();
}

QCoro::Task<void> Heartbeat::waitForRunningPass()
{
    const JoinableRun pass = m_pass;
    co_await pass.join();
}

QCoro::Task<void> Heartbeat::heartbeatPass()
{
    const bool quickScanRunning = m_links.quickScanRunning && m_links.quickScanRunning();
    const NearbyDevicesNotifier &nearby = m_presence.devices();
    if (nearby.state().scanningNow || quickScanRunning || !serverRunning())
        co_return;
    pruneStale();
    if (nearby.state().devices.empty())
        co_return;

    const DiscoveryTime now = m_presence.now();
    const QSet<QString> busy = busyFingerprints();
    std::vector<Device> candidates;
    for (const auto &[ip, device] : nearby.state().devices) {
        if (!busy.contains(device.fingerprint))
            candidates.push_back(device);
    }
    const int batchSize = m_options.batchSize;
    const QSet<QString> pending = m_presence.pendingFingerprints();
    std::vector<Device> batch;
    QSet<QString> pendingPart;
    for (const Device &device : candidates) {
        if (int(batch.size()) >= batchSize)
            break;
        if (pending.contains(device.fingerprint)) {
            batch.push_back(device);
            pendingPart.insert(device.fingerprint);
        }
    }
    for (const Device &device : candidates) {
        if (int(batch.size()) >= batchSize)
            break;
        if (!pendingPart.contains(device.fingerprint) && isHeartbeatDue(device, now))
            batch.push_back(device);
    }
    if (batch.empty())
        co_return;

    const DiscoveryTime batchStart = m_presence.now();
    std::vector<BoundedTaskPool<CheckOutcome>::TaskFunction> tasks;
    for (const Device &device : batch)
        tasks.push_back([this, device, batchStart] { return checkOne(device, batchStart); });
    BoundedTaskPool<CheckOutcome> pool(batchSize, std::move(tasks));
    const LifetimeWatch alive = m_lifetime.watch();
    m_cancelRunningPool = [&pool] { pool.cancel(); };
    // The pool goes with this frame, however the pass ends (a throw included); the heartbeat
    // must not keep a way to reach it.
    const auto forgetPool = qScopeGuard([this, alive] {
        if (alive)
            m_cancelRunningPool = nullptr;
    });
    QCORO_FOREACH(const CheckOutcome &outcome, pool.results())
    {
        if (!alive)
            co_return;
        handleHeartbeatResult(outcome.device, outcome.ip, outcome.result);
    }
}

QCoro::Task<Heartbeat::CheckOutcome> Heartbeat::checkOne(Device device, DiscoveryTime batchStart)
{
    m_presence.markCheckStarted(device.fingerprint, batchStart);
    std::optional<Device> result;
    if (m_links.checkDevice)
        result = co_await m_links.checkDevice(device.ip, device.port, device.fingerprint);
    co_return CheckOutcome { device, device.ip, std::move(result) };
}

bool Heartbeat::isHeartbeatDue(const Device &device, DiscoveryTime now) const
{
    const std::optional<PresenceRecord> record = m_presence.presenceOf(device.fingerprint);
    if (!record || isStale(device, now) || !record->lastHeartbeat)
        return true;
    const qint64 gap = record->hasRecentSighting(now) ? kSightedRecheckMs : kQuietRecheckMs;
    return millisBetween(*record->lastHeartbeat, now) >= gap;
}

bool Heartbeat::isStale(const Device &device, DiscoveryTime now) const
{
    const std::optional<DiscoveryTime> seen = m_presence.lastSeen(device, now);
    return !seen || millisBetween(*seen, now) > kStaleMs;
}

void Heartbeat::handleHeartbeatResult(
    const Device &device, const QString &ip, const std::optional<Device> &result)
{
    if (result) {
        m_presence.registerDevice(*result);
        return;
    }
    const int failures = m_presence.countFailedCheck(device.fingerprint);
    const DiscoveryTime now = m_presence.now();
    const std::optional<PresenceRecord> record = m_presence.presenceOf(device.fingerprint);
    const int limit = record && record->hasRecentSighting(now) ? 2 : 1;
    if (failures < limit && !isStale(device, now))
        return;
    if (!m_presence.devices().holdsDevice(ip, device.fingerprint))
        return;
    addNetworkLog(QStringLiteral("[TCP] Removed %1, %2 after %3 failed heartbeat checks")
                      .arg(logSafe(device.alias), ip)
                      .arg(failures));
    m_presence.removeDevice(ip);
}

void Heartbeat::pruneStale()
{
    const DiscoveryTime now = m_presence.now();
    m_presence.purgePresence(now);
    const NearbyDevicesNotifier &nearby = m_presence.devices();
    if (nearby.state().devices.empty())
        return;
    const QSet<QString> busy = busyFingerprints();
    QSet<QString> staleIps;
    for (const auto &[ip, device] : nearby.state().devices) {
        if (!busy.contains(device.fingerprint) && isStale(device, now))
            staleIps.insert(ip);
    }
    if (!staleIps.isEmpty())
        m_presence.removeStaleDevices(staleIps);
}

QSet<QString> Heartbeat::busyFingerprints() const
{
    QSet<QString> busy;
    if (m_links.serverState) {
        const std::optional<ServerState> server = m_links.serverState();
        if (server && server->session) {
            const SessionStatus status = server->session->status;
            if (status == SessionStatus::waiting || status == SessionStatus::sending)
                busy.insert(server->session->sender.fingerprint);
        }
    }
    if (m_links.outgoingSessionTargets)
        busy.unite(m_links.outgoingSessionTargets());
    return busy;
}

void Heartbeat::handleMdnsLost(const QString &fingerprint, const QString &ip, qint64 port)
{
    const NearbyDevicesNotifier &nearby = m_presence.devices();
    std::optional<Device> device = nearby.deviceByFingerprint(fingerprint);
    if (!device) {
        for (const auto &[address, known] : nearby.state().devices) {
            if (address == ip && known.port == port) {
                device = known;
                break;
            }
        }
    }
    const QString key = device ? device->fingerprint : fingerprint;
    if (key.isEmpty())
        return;
    m_presence.forgetMdnsSighting(key);
    if (!device)
        return;
    m_presence.markPending(device->fingerprint);
    scheduleHeartbeat();
}

void Heartbeat::recheckPending()
{
    if (m_recheckTimer.isActive())
        return;
    if (hasPendingWork())
        m_recheckTimer.start(m_options.recheckDelay);
}

bool Heartbeat::hasPendingWork() const
{
    const QSet<QString> &pending = m_presence.pendingFingerprints();
    if (pending.isEmpty())
        return false;
    const QSet<QString> busy = busyFingerprints();
    for (const auto &[ip, device] : m_presence.devices().state().devices) {
        if (pending.contains(device.fingerprint) && !busy.contains(device.fingerprint))
            return true;
    }
    return false;
}

bool Heartbeat::serverRunning() const
{
    return m_links.serverState && m_links.serverState().has_value();
}
