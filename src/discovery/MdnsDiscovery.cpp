#include "discovery/MdnsDiscovery.h"

#include <exception>

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/records/Device.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "discovery/DeviceChecks.h"
#include "discovery/Heartbeat.h"
#include "discovery/MdnsAdvertisement.h"
#include "discovery/MdnsCandidates.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/avahi/AvahiClientConnection.h"
#include "discovery/avahi/AvahiResolvingBrowser.h"
#include "discovery/avahi/AvahiServicePublisher.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/ProtocolVersion.h"

namespace {

// Failures that slip past the handling of a step end here instead of in the event loop.
QCoro::Task<void> trackMdnsTask(QCoro::Task<void> task, QString label)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        logWarning(lcMdns, QStringLiteral("Unexpected mDNS %1 failure").arg(label), error);
    } catch (...) {
        logWarning(
            lcMdns, QStringLiteral("Unexpected mDNS %1 failure").arg(label), QStringLiteral("unknown error"));
    }
}

// The daemon's first word on a publication: the name it established, or why it did not.
struct PublishOutcome
{
    bool established = false;
    QString text;
};

QCoro::Task<PublishOutcome> waitForPublication(AvahiServicePublisher *publisher, int timeoutMs)
{
    auto promise = std::make_shared<QPromise<PublishOutcome>>();
    promise->start();
    const auto settle = [promise](PublishOutcome outcome) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(outcome));
        promise->finish();
    };
    QObject context;
    QObject::connect(publisher, &AvahiServicePublisher::established, &context, [settle](const QString &name) {
        settle({ true, name });
    });
    QObject::connect(publisher, &AvahiServicePublisher::failed, &context, [settle](const QString &error) {
        settle({ false, error });
    });
    // Without an answer a stop of the server would wait for this start forever.
    QTimer::singleShot(timeoutMs, &context, [settle] {
        settle({ false, QStringLiteral("The Avahi daemon did not confirm the service in time") });
    });
    QFuture<PublishOutcome> outcome = promise->future();
    co_return co_await outcome;
}

} // namespace

MdnsDiscovery::MdnsDiscovery(MdnsDiscoveryParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{ }

MdnsDiscovery::~MdnsDiscovery()
{
    // Publisher and browser free their Avahi objects before the client that owns them.
    m_broadcast.reset();
    m_discovery.reset();
}

QString MdnsDiscovery::advertisedName() const
{
    return m_broadcast ? m_broadcast->name() : QString();
}

bool MdnsDiscovery::avahiAvailable()
{
    if (!m_connection)
        m_connection = new AvahiClientConnection(this);
    m_connection->start();
    const AvahiClientConnection::State state = m_connection->state();
    if (state != AvahiClientConnection::State::Failure && state != AvahiClientConnection::State::Gone)
        return true;
    if (!m_warnedUnavailable) {
        m_warnedUnavailable = true;
        logWarning(lcMdns,
            QStringLiteral("No Avahi daemon reachable, mDNS advertising and browsing stay off"),
            m_connection->errorString());
    } else {
        qCDebug(lcMdns, "mDNS stays off: %s", qUtf8Printable(m_connection->errorString()));
    }
    return false;
}

// ---- Advertising

QCoro::Task<void> MdnsDiscovery::startAdvertising(qint64 port)
{
    if (m_broadcast)
        co_return;
    if (m_advertiseStart.isRunning()) {
        const JoinableRun start = m_advertiseStart;
        co_await start.join();
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const JoinableRun run = JoinableRun::begin(this);
    m_advertiseStart = run;
    co_await trackMdnsTask(advertise(port), QStringLiteral("advertise startup"));
    run.finish();
    if (alive && m_advertiseStart == run)
        m_advertiseStart = JoinableRun();
}

QCoro::Task<void> MdnsDiscovery::advertise(qint64 port)
{
    if (!avahiAvailable())
        co_return;
    const LifetimeWatch alive = m_lifetime.watch();
    const QString name = mdnsServiceName(m_parts.settings.state().deviceName);
    const auto txt = mdnsTxtAttributes(
        kProtocolVersion, m_parts.security.state().certificateHash, m_parts.networkInfo.state().localIps);

    const auto fail = [](const QString &error) {
        logWarning(lcMdns, QStringLiteral("Failed to advertise mDNS service"), error);
        addNetworkLog(QStringLiteral("[mDNS] Advertise failed: %1").arg(error));
    };
    if (port <= 0 || port > 65535) {
        fail(QStringLiteral("Invalid port %1").arg(port));
        co_return;
    }

    auto publisher = std::make_unique<AvahiServicePublisher>(m_connection);
    connect(
        publisher.get(), &AvahiServicePublisher::collision, this, [](const QString &taken, const QString &) {
            addNetworkLog(QStringLiteral("[mDNS] Advertise name already exists: %1").arg(logSafe(taken)));
        });
    publisher->publish(name, kMdnsServiceType, quint16(port), txt);
    const PublishOutcome outcome = co_await waitForPublication(publisher.get(), kAdvertiseTimeoutMs);
    if (!alive)
        co_return;
    if (!outcome.established) {
        fail(outcome.text);
        co_return;
    }

    // The daemon may still give the service up later (it refused a re-registration); the next
    // start then tries again.
    AvahiServicePublisher *published = publisher.get();
    connect(published, &AvahiServicePublisher::failed, this, [this, published, fail](const QString &error) {
        if (m_broadcast.get() != published)
            return;
        fail(error);
        dropBroadcast();
    });
    m_broadcast = std::move(publisher);
    addNetworkLog(QStringLiteral("[mDNS] Advertising \"%1\" on %2 port %3")
                      .arg(logSafe(outcome.text), kMdnsServiceType)
                      .arg(port));
}

void MdnsDiscovery::dropBroadcast()
{
    // Also called from the publisher's own signal: it is deleted once that has returned.
    if (AvahiServicePublisher *publisher = m_broadcast.release()) {
        publisher->withdraw();
        publisher->disconnect(this);
        publisher->deleteLater();
    }
}

QCoro::Task<void> MdnsDiscovery::stopAdvertising()
{
    const LifetimeWatch alive = m_lifetime.watch();
    if (const JoinableRun start = m_advertiseStart; start.isRunning())
        co_await start.join();
    if (!alive)
        co_return;
    m_advertiseStart = JoinableRun();
    if (!m_broadcast)
        co_return;
    const QString name = m_broadcast->name();
    dropBroadcast();
    addNetworkLog(QStringLiteral("[mDNS] Stopped advertising \"%1\"").arg(logSafe(name)));
}

// ---- Browsing

QCoro::Task<void> MdnsDiscovery::startBrowsing()
{
    if (m_discovery)
        co_return;
    if (m_browseStart.isRunning()) {
        const JoinableRun start = m_browseStart;
        co_await start.join();
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const JoinableRun run = JoinableRun::begin(this);
    m_browseStart = run;
    co_await trackMdnsTask(browse(), QStringLiteral("browse startup"));
    run.finish();
    if (alive && m_browseStart == run)
        m_browseStart = JoinableRun();
}

QCoro::Task<void> MdnsDiscovery::browse()
{
    const QString ownFingerprint = m_parts.security.state().certificateHash;
    const quint64 generation = ++m_generation;
    if (!avahiAvailable())
        co_return;

    auto browser = std::make_unique<AvahiResolvingBrowser>(m_connection, kMdnsServiceType);
    AvahiResolvingBrowser *started = browser.get();
    connect(started, &AvahiResolvingBrowser::found, this,
        [this, ownFingerprint, generation](const QString &name, const QList<QHostAddress> &addresses,
            quint16 port, const QMap<QString, QString> &txt, int) {
            MdnsService service { .name = name, .port = port, .txt = txt, .addresses = {} };
            for (const QHostAddress &address : addresses)
                service.addresses.append(address.toString());
            onServiceFound(service, ownFingerprint, generation);
        });
    connect(started, &AvahiResolvingBrowser::lost, this,
        [this, generation](const QString &name) { onServiceLost(name, generation); });
    connect(
        started, &AvahiResolvingBrowser::resolveFailed, this, [](const QString &name, const QString &error) {
            addNetworkLog(QStringLiteral("[mDNS] Resolve failed for %1: %2").arg(logSafe(name), error));
        });
    connect(started, &AvahiResolvingBrowser::failed, this, [this, started](const QString &error) {
        if (m_discovery.get() != started)
            return;
        logWarning(lcMdns, QStringLiteral("Failed to start mDNS browse"), error);
        addNetworkLog(QStringLiteral("[mDNS] Browse failed: %1").arg(error));
        // The browser has reported its services lost already; what it verified belongs to a
        // browse that no longer runs.
        ++m_generation;
        m_endpoints.clear();
        m_verifications.clear();
        dropDiscovery();
    });
    browser->start();
    m_discovery = std::move(browser);
    addNetworkLog(QStringLiteral("[mDNS] Browsing %1").arg(kMdnsServiceType));
}

void MdnsDiscovery::dropDiscovery()
{
    // Also called from the browser's own signal: it is deleted once that has returned.
    if (AvahiResolvingBrowser *browser = m_discovery.release()) {
        browser->stop();
        browser->disconnect(this);
        browser->deleteLater();
    }
}

QCoro::Task<void> MdnsDiscovery::stopBrowsing()
{
    const LifetimeWatch alive = m_lifetime.watch();
    if (const JoinableRun start = m_browseStart; start.isRunning())
        co_await start.join();
    if (!alive)
        co_return;
    m_browseStart = JoinableRun();
    ++m_generation;
    m_endpoints.clear();
    m_verifications.clear();
    if (!m_discovery)
        co_return;
    dropDiscovery();
    addNetworkLog(QStringLiteral("[mDNS] Stopped browsing %1").arg(kMdnsServiceType));
}

// ---- Verification

void MdnsDiscovery::onServiceFound(
    const MdnsService &service, const QString &ownFingerprint, quint64 generation)
{
    // Runs on by itself; whoever resolves the same device meanwhile joins it.
    trackMdnsTask(verifyResolved(service, ownFingerprint, generation),
        QStringLiteral("verify %1").arg(logSafe(service.name)));
}

QCoro::Task<void> MdnsDiscovery::verifyResolved(
    MdnsService service, QString ownFingerprint, quint64 generation)
{
    if (generation != m_generation)
        co_return;
    // An empty "fp" names nobody: it is treated as absent, so that such services do not all
    // share one verification.
    std::optional<QString> fingerprint;
    if (const QString fp = service.txt.value(QStringLiteral("fp")); !fp.isEmpty())
        fingerprint = fp;
    if (fingerprint == ownFingerprint)
        co_return;
    const QString version = service.txt.value(QStringLiteral("v"));
    if (!version.isEmpty() && !isCompatibleProtocolVersion(version))
        co_return;

    const QString key = fingerprint ? fingerprint->toLower() : service.name;
    if (const JoinableRun running = m_verifications.value(key); running.isRunning()) {
        co_await running.join();
        co_return;
    }
    const LifetimeWatch alive = m_lifetime.watch();
    const JoinableRun run = JoinableRun::begin(this);
    m_verifications.insert(key, run);
    std::exception_ptr failure;
    try {
        co_await verifyMdnsService(std::move(service), std::move(fingerprint), generation);
    } catch (...) {
        failure = std::current_exception();
    }
    run.finish();
    if (alive && m_verifications.value(key) == run)
        m_verifications.remove(key);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> MdnsDiscovery::verifyMdnsService(
    MdnsService service, std::optional<QString> fingerprint, quint64 generation)
{
    if (generation != m_generation)
        co_return;
    const NearbyDevicesNotifier &nearby = m_parts.presence.devices();
    const std::optional<Device> known = fingerprint ? nearby.deviceByFingerprint(*fingerprint) : std::nullopt;
    const QStringList candidates = candidateEndpoints(service, m_parts.networkInfo.state().localIps,
        known ? std::optional<QString>(known->ip) : std::nullopt);
    if (candidates.isEmpty())
        co_return;
    if (known && candidates.contains(known->ip)) {
        useEndpoint(service, *known, true);
        co_return;
    }

    const LifetimeWatch alive = m_lifetime.watch();
    for (const QString &candidate : candidates) {
        if (generation != m_generation)
            co_return;
        const std::optional<Device> result
            = co_await m_parts.checks.helloDevice(candidate, service.port, fingerprint);
        if (!alive || generation != m_generation)
            co_return;
        if (result) {
            useEndpoint(service, *result, false);
            co_return;
        }
        // Another path (a UDP announcement, a scan) may have reached the device meanwhile.
        if (fingerprint) {
            const std::optional<Device> registered = nearby.deviceByFingerprint(*fingerprint);
            if (registered && candidates.contains(registered->ip)) {
                useEndpoint(service, *registered, true);
                co_return;
            }
        }
    }
    addNetworkLog(QStringLiteral("[mDNS] Could not verify any endpoint for %1 in %2")
                      .arg(logSafe(service.name), candidates.join(QLatin1Char(','))));
}

void MdnsDiscovery::useEndpoint(const MdnsService &service, const Device &device, bool usingKnown)
{
    // The device proved this fingerprint (letter case aside); its own spelling is the one the
    // presence records and the heartbeat go by.
    const MdnsEndpoint endpoint { .ip = device.ip, .port = service.port, .fingerprint = device.fingerprint };
    m_endpoints.insert(service.name, endpoint);
    addNetworkLog(QStringLiteral("[mDNS] %1 %2 at %3:%4")
                      .arg(usingKnown ? QStringLiteral("Using known endpoint") : QStringLiteral("Verified"),
                          logSafe(service.name), endpoint.ip)
                      .arg(endpoint.port));
    m_parts.presence.markPresence(endpoint.fingerprint, PresenceSource::mdns);
}

void MdnsDiscovery::onServiceLost(const QString &name, quint64 generation)
{
    if (generation != m_generation)
        return;
    const std::optional<MdnsEndpoint> endpoint
        = m_endpoints.contains(name) ? std::optional<MdnsEndpoint>(m_endpoints.take(name)) : std::nullopt;
    if (!endpoint)
        return;
    addNetworkLog(QStringLiteral("[mDNS] Lost %1 at %2").arg(logSafe(name), endpoint->ip));
    m_parts.heartbeat.handleMdnsLost(endpoint->fingerprint, endpoint->ip, endpoint->port);
}
