#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QStringList>

#include "core/state/DeviceRawInfo.h"
#include "core/state/DynamicPalette.h"
#include "discovery/DiscoveryClock.h"

struct DiscoveryOperations;
class AppVersionNotifier;
class CaptureNames;
class CaptureOperations;
class CaptureRequester;
class CaptureResponder;
class CaptureScreensSlot;
class DeviceChecks;
class DeviceInfoNotifier;
class DevicesViewNotifier;
class DiscoveryManager;
class GalleryNotifier;
class Heartbeat;
class HomeTabNotifier;
class HttpClients;
class LocaleSettings;
class NearbyDevicesNotifier;
class NearbyPresence;
class NetworkInfoNotifier;
class NetworkLogNotifier;
class NoticeCenter;
class OutgoingTransfers;
class PairedDevicesNotifier;
class PairingApprover;
class PairingRequester;
class PeerClient;
class PreferencesStore;
class SendSessionsNotifier;
class SecurityNotifier;
class ServerNotifier;
class SettingsNotifier;
class LocalCapture;
class ReceivedCaptures;
class ThisDeviceNotifier;
class TlsFingerprintStore;
class TransferProgressNotifier;

// What the start-up hands the container instead of letting it build them.
struct StartupValues
{
    std::shared_ptr<PreferencesStore> preferences;
    DeviceRawInfo deviceRawInfo;
    QStringList arguments;
    std::optional<DynamicPalette> dynamicPalette;
    // The time discovery's rate limits and presence ages are measured with (tests move it).
    DiscoveryClock discoveryClock;
};

// The one owner of every state holder. A holder is built the first time it is read and lives as
// long as the container, which lives until the process ends. Holders that depend on others take
// them from here, so the order of first reads does not matter.
class AppContainer : public QObject
{
    Q_OBJECT

public:
    AppContainer(StartupValues values, LocaleSettings &localeSettings, QObject *parent = nullptr);
    ~AppContainer() override;

    PreferencesStore &preferences() const { return *m_values.preferences; }
    const std::shared_ptr<PreferencesStore> &preferencesHandle() const { return m_values.preferences; }
    const DeviceRawInfo &deviceRawInfo() const { return m_values.deviceRawInfo; }
    const QStringList &arguments() const { return m_values.arguments; }
    const std::optional<DynamicPalette> &dynamicPalette() const { return m_values.dynamicPalette; }
    LocaleSettings &localeSettings() const { return m_localeSettings; }
    const DiscoveryClock &discoveryClock() const { return m_values.discoveryClock; }

    // This machine's device information, this device as a Device, and the program's version.
    DeviceInfoNotifier &deviceInfo();
    ThisDeviceNotifier &thisDevice();
    AppVersionNotifier &appVersion();
    NetworkLogNotifier &networkLog();
    SettingsNotifier &settings();
    SecurityNotifier &security();
    PairedDevicesNotifier &pairedDevices();
    // The nearby devices, the bookkeeping of how they were found (through which every change of
    // them goes), and the questions that find or check one.
    NearbyDevicesNotifier &nearbyDevices();
    NearbyPresence &nearbyPresence();
    DeviceChecks &deviceChecks();
    // Made together with the presence bookkeeping, whose devices it keeps current.
    Heartbeat &heartbeat();
    // The announcements, mDNS and the scans, and the one place that drives them.
    DiscoveryManager &discoveryManager();
    NetworkInfoNotifier &networkInfo();
    TlsFingerprintStore &fingerprintStore();
    HttpClients &httpClients();
    ServerNotifier &server();
    // The gallery list and its picture files.
    GalleryNotifier &gallery();
    // How far each file of each transfer has come.
    TransferProgressNotifier &transferProgress();
    // The outgoing transfer sessions, and what sends them.
    SendSessionsNotifier &sendSessions();
    OutgoingTransfers &outgoingTransfers();
    PeerClient &peerClient();
    // The two sides of a pairing: the request this device sends, and the one it is asked.
    PairingRequester &pairingRequester();
    PairingApprover &pairingApprover();
    // Notices asked for by code outside the screens; the window's notice host shows them.
    NoticeCenter &notices();
    // The home page's current tab.
    HomeTabNotifier &homeTab();
    // The road of a capture: the names of capture files, the screens it reaches (set by the
    // screens), the request this device sends, the capture it takes when asked, the device
    // card's calls, the capture of this device, and what arrives back.
    CaptureNames &captureNames();
    CaptureScreensSlot &captureScreens();
    CaptureRequester &captureRequester();
    CaptureResponder &captureResponder();
    CaptureOperations &captureOperations();
    LocalCapture &localCapture();
    ReceivedCaptures &receivedCaptures();
    // The nearby devices as the capture page lists them.
    DevicesViewNotifier &devicesView();
    // The discovery calls of the shell, made on the discovery manager.
    const DiscoveryOperations &discovery();

private:
    template <typename T, typename Make> T &lazy(std::unique_ptr<T> &slot, Make make)
    {
        if (!slot)
            slot = make();
        return *slot;
    }

    StartupValues m_values;
    LocaleSettings &m_localeSettings;

    // Declared in dependency order, so that a holder is destroyed before those it uses.
    std::unique_ptr<AppVersionNotifier> m_appVersion;
    std::unique_ptr<DeviceInfoNotifier> m_deviceInfo;
    std::unique_ptr<NetworkLogNotifier> m_networkLog;
    std::unique_ptr<SettingsNotifier> m_settings;
    std::unique_ptr<SecurityNotifier> m_security;
    std::unique_ptr<NoticeCenter> m_notices;
    std::unique_ptr<PairedDevicesNotifier> m_pairedDevices;
    std::unique_ptr<NetworkInfoNotifier> m_networkInfo;
    std::unique_ptr<TlsFingerprintStore> m_fingerprintStore;
    std::unique_ptr<HttpClients> m_httpClients;
    std::unique_ptr<GalleryNotifier> m_gallery;
    std::unique_ptr<TransferProgressNotifier> m_transferProgress;
    std::unique_ptr<SendSessionsNotifier> m_sendSessions;
    std::unique_ptr<OutgoingTransfers> m_outgoingTransfers;
    // Before the server, whose handlers use it.
    std::unique_ptr<PairingApprover> m_pairingApprover;
    std::unique_ptr<ServerNotifier> m_server;
    std::unique_ptr<ThisDeviceNotifier> m_thisDevice;
    std::unique_ptr<PeerClient> m_peerClient;
    std::unique_ptr<PairingRequester> m_pairingRequester;
    std::unique_ptr<NearbyDevicesNotifier> m_nearbyDevices;
    std::unique_ptr<NearbyPresence> m_nearbyPresence;
    std::unique_ptr<DeviceChecks> m_deviceChecks;
    std::unique_ptr<Heartbeat> m_heartbeat;
    std::unique_ptr<DiscoveryManager> m_discoveryManager;
    std::unique_ptr<CaptureNames> m_captureNames;
    std::unique_ptr<CaptureScreensSlot> m_captureScreens;
    std::unique_ptr<CaptureRequester> m_captureRequester;
    std::unique_ptr<CaptureResponder> m_captureResponder;
    std::unique_ptr<CaptureOperations> m_captureOperations;
    std::unique_ptr<LocalCapture> m_localCapture;
    std::unique_ptr<ReceivedCaptures> m_receivedCaptures;
    std::unique_ptr<HomeTabNotifier> m_homeTab;
    std::unique_ptr<DevicesViewNotifier> m_devicesView;
    // Last: the discovery operations use the holders above.
    std::unique_ptr<DiscoveryOperations> m_discovery;
};
