#pragma once

// A heartbeat over real nearby devices and their presence bookkeeping, with a clock the test moves
// and info checks whose answers the test decides per address (each check yields to the event loop
// once, as a request would). Records which addresses were asked, in order.

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "../devices/DevicesTestSupport.h"
#include "discovery/Heartbeat.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

// No timer tick during a test unless the test asks for one.
inline HeartbeatOptions quietHeartbeatOptions(int batchSize = 8)
{
    HeartbeatOptions options;
    options.interval = std::chrono::hours(1);
    options.recheckDelay = std::chrono::milliseconds(50);
    options.batchSize = batchSize;
    return options;
}

class HeartbeatRig
{
public:
    explicit HeartbeatRig(HeartbeatOptions options = quietHeartbeatOptions())
        : presence(nearby, DiscoveryClock(clock.function()))
        , heartbeat(presence, links(), options)
    { }

    static ServerState runningServer()
    {
        ServerState state;
        state.alias = QStringLiteral("This");
        state.port = 49283;
        return state;
    }

    // Registers `device` as if it had answered `ageSeconds` ago.
    void registerAgo(const Device &device, qint64 ageSeconds)
    {
        const DiscoveryTime now = clock.now;
        clock.now = now - std::chrono::seconds(ageSeconds);
        presence.registerDevice(device);
        clock.now = now;
    }
    // A sighting of the fingerprint `ageSeconds` ago.
    void sightAgo(const QString &fingerprint, PresenceSource source, qint64 ageSeconds)
    {
        const DiscoveryTime now = clock.now;
        clock.now = now - std::chrono::seconds(ageSeconds);
        presence.markPresence(fingerprint, source);
        clock.now = now;
    }

    // Runs one pass through the heartbeat's own scheduling and waits for it.
    void runPass()
    {
        heartbeat.scheduleHeartbeat();
        QCoro::waitFor(heartbeat.waitForRunningPass());
    }

    QStringList addresses() const
    {
        QStringList ips;
        for (const auto &[ip, device] : nearby.state().devices)
            ips.append(ip);
        return ips;
    }

    ManualClock clock;
    NetworkLogCapture log;
    NearbyDevicesNotifier nearby;
    NearbyPresence presence;
    std::optional<ServerState> server = runningServer();
    QSet<QString> outgoingTargets;
    bool quickScanRunning = false;
    // Addresses that answer their checks; every other address fails.
    QSet<QString> answering;
    QStringList asked;
    // When set, checks wait until the test clears it.
    bool holdChecks = false;
    Heartbeat heartbeat;

private:
    HeartbeatLinks links()
    {
        HeartbeatLinks links;
        links.serverState = [this] { return server; };
        links.quickScanRunning = [this] { return quickScanRunning; };
        links.outgoingSessionTargets = [this] { return outgoingTargets; };
        links.checkDevice = [this](QString ip, qint64 port, QString fingerprint) {
            return check(std::move(ip), port, std::move(fingerprint));
        };
        return links;
    }

    QCoro::Task<std::optional<Device>> check(QString ip, qint64 port, QString fingerprint)
    {
        asked.append(ip);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        while (holdChecks)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (!answering.contains(ip))
            co_return std::nullopt;
        std::optional<Device> known = nearby.deviceAt(ip);
        Device answer = known ? *known : nearbyDevice(ip, fingerprint);
        answer.port = port;
        co_return answer;
    }
};
