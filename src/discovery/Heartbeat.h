#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "core/async/JoinableRun.h"
#include "core/async/Lifetime.h"
#include "core/records/Device.h"
#include "core/records/ServerState.h"
#include "discovery/DiscoveryClock.h"

class NearbyPresence;

// What the heartbeat reads of the rest of the program. The container links the real parts;
// a link left empty reads as nothing (no server, no check, no scan, no transfer).
struct HeartbeatLinks
{
    // The running server, or none while no server runs.
    std::function<std::optional<ServerState>()> serverState;
    // An info check of one device (not announcing, with its fingerprint expected): the device as
    // it answered, or none. Never fails.
    std::function<QCoro::Task<std::optional<Device>>(QString ip, qint64 port, QString fingerprint)>
        checkDevice;
    // Whether a quick scan runs now; a pass does not start meanwhile.
    std::function<bool()> quickScanRunning;
    // The fingerprints of the targets of outgoing transfer sessions that are waiting or sending.
    std::function<QSet<QString>()> outgoingSessionTargets;
};

struct HeartbeatOptions
{
    std::chrono::milliseconds interval = std::chrono::seconds(15);
    std::chrono::milliseconds recheckDelay = std::chrono::seconds(2);
    // Devices asked per pass, all at once: 8 on a desktop, 4 elsewhere.
    int batchSize = defaultBatchSize();

    static int defaultBatchSize();
};

// Keeps the nearby devices current: every 15 s, and at once when the mDNS service of a device
// goes away, a pass sends info checks to a small batch of devices (first those marked for a
// prompt re-check, then those whose last check is old enough) and drops the devices that fail
// too often or that nobody has seen for 600 s. Devices in a transfer are neither asked nor
// dropped.
//
// The timer starts when the heartbeat is made, which the container does together with the
// presence bookkeeping. All of it runs on the one event loop; at most one pass runs at a time.
// Devices marked pending wait for the next pass, which a short re-check brings forward while a
// pass runs or a scan keeps passes from running; the re-check ends once no device is pending.
class Heartbeat : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kStaleMs = 600'000;
    static constexpr qint64 kQuietRecheckMs = 30'000;
    static constexpr qint64 kSightedRecheckMs = 180'000;

    Heartbeat(NearbyPresence &presence, HeartbeatLinks links, HeartbeatOptions options = {},
        QObject *parent = nullptr);
    ~Heartbeat() override;

    // Starts a pass unless one runs; with one running, arms the short re-check when pending work
    // waits.
    void scheduleHeartbeat();
    // One pass (completes when its checks are done). Goes through none of the bookkeeping of
    // scheduleHeartbeat; the timer and the re-check use that.
    QCoro::Task<void> heartbeatPass();
    bool isPassRunning() const { return m_pass.isRunning(); }
    bool isRecheckScheduled() const { return m_recheckTimer.isActive(); }
    // Completes when no pass runs (at once when none does); the quick scan waits here.
    QCoro::Task<void> waitForRunningPass();

    bool isHeartbeatDue(const Device &device, DiscoveryTime now) const;
    void handleHeartbeatResult(const Device &device, const QString &ip, const std::optional<Device> &result);
    // Drops the devices nobody has seen for 600 s, silently and without asking them.
    void pruneStale();
    QSet<QString> busyFingerprints() const;
    // The mDNS service of a verified device went away: forget that sighting and ask the device
    // at once.
    void handleMdnsLost(const QString &fingerprint, const QString &ip, qint64 port);

    const HeartbeatOptions &options() const { return m_options; }

Q_SIGNALS:
    void passFinished();

private:
    struct CheckOutcome
    {
        Device device;
        QString ip;
        std::optional<Device> result;
    };

    QCoro::Task<void> runPass();
    void endPass();
    QCoro::Task<CheckOutcome> checkOne(Device device, DiscoveryTime batchStart);
    void recheckPending();
    bool hasPendingWork() const;
    bool serverRunning() const;
    bool isStale(const Device &device, DiscoveryTime now) const;

    NearbyPresence &m_presence;
    HeartbeatLinks m_links;
    HeartbeatOptions m_options;
    QTimer m_timer;
    QTimer m_recheckTimer;
    // The pass that runs now (or ran last); waitForRunningPass joins it.
    JoinableRun m_pass;
    // Cancels the pool of the running pass, when the heartbeat goes.
    std::function<void()> m_cancelRunningPool;
    // Ends first in the destructor, before anything there can resume a coroutine.
    Lifetime m_lifetime;
};
