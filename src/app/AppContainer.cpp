#include "app/AppContainer.h"

#include <QTimer>

#include "app/DiscoveryOperations.h"
#include "app/DiscoveryWiring.h"
#include "app/HomeTabNotifier.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppVersionNotifier.h"
#include "core/state/DeviceInfoNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"
#include "core/state/NoticeCenter.h"
#include "discovery/DeviceChecks.h"
#include "discovery/DevicesViewNotifier.h"
#include "discovery/DiscoveryManager.h"
#include "discovery/Heartbeat.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"
#include "discovery/NetworkInfoNotifier.h"
#include "discovery/ThisDeviceNotifier.h"
#include "gallery/store/GalleryNotifier.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureNames.h"
#include "protocol/capture/CaptureOperations.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/capture/CaptureResponder.h"
#include "protocol/capture/CaptureScreens.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/capture/ReceivedCaptures.h"
#include "protocol/client/HttpClients.h"
#include "protocol/client/PeerClient.h"
#include "protocol/client/TlsFingerprintStore.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "protocol/pairing/PairingRequester.h"
#include "protocol/security/SecurityNotifier.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/transfer/IncomingTransfer.h"
#include "protocol/transfer/OutgoingTransfers.h"
#include "protocol/transfer/SendSessionsNotifier.h"
#include "protocol/transfer/TransferProgressNotifier.h"

AppContainer::AppContainer(StartupValues values, LocaleSettings &localeSettings, QObject *parent)
    : QObject(parent)
    , m_values(std::move(values))
    , m_localeSettings(localeSettings)
{ }

AppContainer::~AppContainer() = default;

NetworkLogNotifier &AppContainer::networkLog()
{
    return lazy(m_networkLog, [] { return std::make_unique<NetworkLogNotifier>(&processNetworkLog()); });
}

SettingsNotifier &AppContainer::settings()
{
    return lazy(m_settings, [this] {
        return std::make_unique<SettingsNotifier>(m_values.preferences, localeSwitch(m_localeSettings));
    });
}

SecurityNotifier &AppContainer::security()
{
    return lazy(m_security, [this] { return std::make_unique<SecurityNotifier>(preferences()); });
}

PairedDevicesNotifier &AppContainer::pairedDevices()
{
    return lazy(
        m_pairedDevices, [this] { return std::make_unique<PairedDevicesNotifier>(m_values.preferences); });
}

NearbyDevicesNotifier &AppContainer::nearbyDevices()
{
    return lazy(m_nearbyDevices, [] { return std::make_unique<NearbyDevicesNotifier>(); });
}

NearbyPresence &AppContainer::nearbyPresence()
{
    if (m_nearbyPresence)
        return *m_nearbyPresence;
    lazy(m_nearbyPresence,
        [this] { return std::make_unique<NearbyPresence>(nearbyDevices(), m_values.discoveryClock); });
    // The heartbeat keeps the devices current from the moment anything can register one.
    HeartbeatLinks links = heartbeatLinks(*this);
    // A pass waits while a quick scan runs; no scan runs before the manager is made.
    links.quickScanRunning
        = [this] { return m_discoveryManager && m_discoveryManager->isQuickScanRunning(); };
    m_heartbeat = std::make_unique<Heartbeat>(*m_nearbyPresence, std::move(links));
    return *m_nearbyPresence;
}

DeviceChecks &AppContainer::deviceChecks()
{
    return lazy(m_deviceChecks,
        [this] { return std::make_unique<DeviceChecks>(peerClient(), pairedDevices(), nearbyPresence()); });
}

Heartbeat &AppContainer::heartbeat()
{
    nearbyPresence();
    return *m_heartbeat;
}

DiscoveryManager &AppContainer::discoveryManager()
{
    return lazy(m_discoveryManager, [this] {
        return std::make_unique<DiscoveryManager>(DiscoveryManagerParts {
            .server = server(),
            .settings = settings(),
            .security = security(),
            .pairedDevices = pairedDevices(),
            .networkInfo = networkInfo(),
            .nearbyDevices = nearbyDevices(),
            .presence = nearbyPresence(),
            .checks = deviceChecks(),
            .heartbeat = heartbeat(),
            .clock = m_values.discoveryClock,
        });
    });
}

DeviceInfoNotifier &AppContainer::deviceInfo()
{
    return lazy(
        m_deviceInfo, [this] { return std::make_unique<DeviceInfoNotifier>(m_values.deviceRawInfo); });
}

ThisDeviceNotifier &AppContainer::thisDevice()
{
    return lazy(m_thisDevice, [this] {
        return std::make_unique<ThisDeviceNotifier>(networkInfo(), server(), security(), deviceInfo());
    });
}

AppVersionNotifier &AppContainer::appVersion()
{
    return lazy(m_appVersion, [] { return std::make_unique<AppVersionNotifier>(); });
}

NetworkInfoNotifier &AppContainer::networkInfo()
{
    return lazy(m_networkInfo, [] { return std::make_unique<NetworkInfoNotifier>(); });
}

TlsFingerprintStore &AppContainer::fingerprintStore()
{
    return lazy(m_fingerprintStore, [] { return std::make_unique<TlsFingerprintStore>(); });
}

HttpClients &AppContainer::httpClients()
{
    return lazy(m_httpClients,
        [this] { return std::make_unique<HttpClients>(security().state(), fingerprintStore()); });
}

namespace {

QCoro::Task<void> endIncomingSession(IncomingTransfer *transfer, QString sessionId)
{
    if (transfer)
        co_await transfer->endReceiveSession(sessionId);
}

} // namespace

ServerNotifier &AppContainer::server()
{
    return lazy(m_server, [this] {
        RouteHooks routes {
            .verifiedHello = [this](const Device &caller) { nearbyPresence().registerDevice(caller); },
            // After the answer to the info request has gone; its outcome does not concern the caller.
            .probeBack =
                [this](QString ip, qint64 port) {
                    QTimer::singleShot(
                        0, &deviceChecks(), [this, ip, port] { deviceChecks().probeBack(ip, port); });
                },
            .captureRequested =
                [this](CaptureDto dto, FavoriteDevice requester, QString ip) {
                    captureResponder().captureOnRequest(std::move(dto), std::move(requester), std::move(ip));
                },
            .captureFailed = [this](FavoriteDevice sender) { receivedCaptures().showCaptureFailed(sender); },
        };
        auto server = std::make_unique<ServerNotifier>(ServerParts {
            .settings = settings(),
            .security = security(),
            .pairedDevices = pairedDevices(),
            .pairingApprover = pairingApprover(),
            .preferences = preferences(),
            .deviceRawInfo = m_values.deviceRawInfo,
            .routes = std::move(routes),
        });
        server->setLifecycleHooks({
            // Both run on after the start has returned; their failures are logged, never raised.
            .started = [this](qint64 port) { discoveryManager().serverStarted(port); },
            .stopping = [this] { return discoveryManager().serverStopping(); },
        });
        RequestHandlers &handlers = server->requestHandlers();
        handlers.setIncomingTransfer(std::make_unique<IncomingTransfer>(handlers,
            IncomingTransfer::Holders { .pairedDevices = pairedDevices(),
                .gallery = gallery(),
                .progress = transferProgress(),
                .sendSessions = sendSessions() },
            IncomingTransferLinks { .showReceivedCaptures = [this](const ReceiveSessionState &session) {
                receivedCaptures().showReceivedCaptures(session);
            } }));
        return server;
    });
}

GalleryNotifier &AppContainer::gallery()
{
    return lazy(m_gallery, [this] { return std::make_unique<GalleryNotifier>(m_values.preferences); });
}

TransferProgressNotifier &AppContainer::transferProgress()
{
    return lazy(m_transferProgress, [] { return std::make_unique<TransferProgressNotifier>(); });
}

SendSessionsNotifier &AppContainer::sendSessions()
{
    return lazy(
        m_sendSessions, [this] { return std::make_unique<SendSessionsNotifier>(transferProgress()); });
}

OutgoingTransfers &AppContainer::outgoingTransfers()
{
    return lazy(m_outgoingTransfers, [this] {
        return std::make_unique<OutgoingTransfers>(
            OutgoingTransfers::Clients {
                .announce = httpClients().longClient(), .transfer = httpClients().transferClient() },
            fingerprintStore(), sendSessions(), transferProgress());
    });
}

PeerClient &AppContainer::peerClient()
{
    return lazy(m_peerClient, [this] {
        return std::make_unique<PeerClient>(PeerClientParts {
            .security = security(),
            .settings = settings(),
            .server = server(),
            .deviceRawInfo = m_values.deviceRawInfo,
            .fingerprintStore = fingerprintStore(),
            .httpClients = httpClients(),
        });
    });
}

PairingRequester &AppContainer::pairingRequester()
{
    return lazy(m_pairingRequester, [this] {
        return std::make_unique<PairingRequester>(pairedDevices(), peerClient(), httpClients().longClient(),
            fingerprintStore(), notices(), m_localeSettings,
            PairingRequesterLinks { .refreshDevice
                = [this](Device device) { return deviceChecks().refreshDevice(std::move(device)); } });
    });
}

PairingApprover &AppContainer::pairingApprover()
{
    return lazy(m_pairingApprover, [this] { return std::make_unique<PairingApprover>(pairedDevices()); });
}

NoticeCenter &AppContainer::notices()
{
    return lazy(m_notices, [] { return std::make_unique<NoticeCenter>(); });
}

CaptureNames &AppContainer::captureNames()
{
    return lazy(m_captureNames, [] { return std::make_unique<CaptureNames>(); });
}

CaptureScreensSlot &AppContainer::captureScreens()
{
    return lazy(m_captureScreens, [] { return std::make_unique<CaptureScreensSlot>(); });
}

CaptureRequester &AppContainer::captureRequester()
{
    return lazy(m_captureRequester, [this] {
        return std::make_unique<CaptureRequester>(
            CaptureRequester::Parts {
                .longClient = httpClients().longClient(),
                .fingerprints = fingerprintStore(),
                .settings = settings(),
                .notices = notices(),
                .texts = m_localeSettings,
                .screens = captureScreens(),
            },
            CaptureRequesterLinks {
                .pairWithDevice
                = [this](Device device,
                      bool confirm) { return pairingRequester().pairWithDevice(std::move(device), confirm); },
                .refreshDevice
                = [this](Device device) { return deviceChecks().refreshDevice(std::move(device)); },
            });
    });
}

CaptureResponder &AppContainer::captureResponder()
{
    return lazy(m_captureResponder, [this] {
        return std::make_unique<CaptureResponder>(CaptureResponder::Parts {
            .settings = settings(),
            .gallery = gallery(),
            .outgoing = outgoingTransfers(),
            .longClient = httpClients().longClient(),
            .fingerprints = fingerprintStore(),
            .names = captureNames(),
        });
    });
}

CaptureOperations &AppContainer::captureOperations()
{
    return lazy(m_captureOperations, [this] {
        return std::make_unique<CaptureOperations>(captureRequester(), pairedDevices(), settings());
    });
}

LocalCapture &AppContainer::localCapture()
{
    return lazy(m_localCapture, [this] {
        return std::make_unique<LocalCapture>(LocalCapture::Parts {
            .settings = settings(),
            .gallery = gallery(),
            .notices = notices(),
            .texts = m_localeSettings,
            .names = captureNames(),
            .screens = captureScreens(),
        });
    });
}

ReceivedCaptures &AppContainer::receivedCaptures()
{
    return lazy(m_receivedCaptures, [this] {
        return std::make_unique<ReceivedCaptures>(ReceivedCaptures::Parts {
            .gallery = gallery(),
            .settings = settings(),
            .notices = notices(),
            .texts = m_localeSettings,
            .screens = captureScreens(),
            .endReceiveSession =
                [this](QString sessionId) {
                    return endIncomingSession(
                        server().requestHandlers().incomingTransfer(), std::move(sessionId));
                },
        });
    });
}

HomeTabNotifier &AppContainer::homeTab()
{
    return lazy(m_homeTab, [] { return std::make_unique<HomeTabNotifier>(); });
}

DevicesViewNotifier &AppContainer::devicesView()
{
    return lazy(m_devicesView, [this] {
        return std::make_unique<DevicesViewNotifier>(nearbyDevices(), pairedDevices(), settings());
    });
}

const DiscoveryOperations &AppContainer::discovery()
{
    return lazy(
        m_discovery, [this] { return std::make_unique<DiscoveryOperations>(discoveryOperations(*this)); });
}
