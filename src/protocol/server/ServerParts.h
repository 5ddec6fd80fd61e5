#pragma once

#include <functional>

#include <QString>

#include "core/records/CaptureDto.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "core/state/DeviceRawInfo.h"

class PairedDevicesNotifier;
class PairingApprover;
class PreferencesStore;
class SecurityNotifier;
class SettingsNotifier;

// What the route handlers hand to the parts above the server, which list and ask peers. A hook
// left empty does nothing.
struct RouteHooks
{
    // A hello whose caller proved its fingerprint with its certificate: the caller as a device.
    std::function<void(const Device &caller)> verifiedHello;
    // An announcing info request: the caller at `ip` is asked who it is, after the answer has gone.
    std::function<void(QString ip, qint64 port)> probeBack;
    // An accepted capture request of the paired device `requester`, made from `ip`: run after its
    // answer has been sent.
    std::function<void(CaptureDto dto, FavoriteDevice requester, QString ip)> captureRequested;
    // The paired device `sender` could not take the capture asked of it: run after the answer.
    std::function<void(FavoriteDevice sender)> captureFailed;
};

// What the server and its handlers read: the settings and identity it starts with, the paired
// devices, the stored instance token, and this machine's part of the own description.
struct ServerParts
{
    SettingsNotifier &settings;
    SecurityNotifier &security;
    PairedDevicesNotifier &pairedDevices;
    // Holds the pairing request that waits for this device's user.
    PairingApprover &pairingApprover;
    const PreferencesStore &preferences;
    DeviceRawInfo deviceRawInfo;
    RouteHooks routes;
};
