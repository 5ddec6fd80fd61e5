#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "core/records/AppLocale.h"
#include "core/settings/ThemeMode.h"

struct SettingsStateChanges;

// All user settings; each field lives under its own preference key. The defaults are the values
// of absent keys.
struct SettingsState
{
    QString deviceName = QStringLiteral("My Device");
    qint64 port = 49283;
    bool multicastScan = true;
    bool mdnsScan = true;
    QString multicastGroup = QStringLiteral("224.0.0.192");
    std::optional<qint64> multicastPort; // none: the announcements use `port`
    bool fullNetScan = true;
    std::optional<QString> scanIpRange;
    ThemeMode themeMode = ThemeMode::system;
    std::optional<QColor> primaryColor; // none: the platform's accent palette
    std::optional<AppLocale> locale; // none: follow the device
    qint64 captureMode = 0; // 0 a display, 1 a window
    qint64 galleryZoom = 0;
    bool autostart = true;
    bool closeToTray = true;
    bool saveRemoteCaptures = false;
    bool previewCaptures = true;
    bool includeCursor = true;
    bool blockUnpaired = false;
    bool hideUnpaired = false;
    qint64 hideDeviceTypes = 0; // bit mask, see HiddenDeviceTypes.h

    bool operator==(const SettingsState &) const = default;

    // A copy with the named fields replaced, e.g. state.copyWith({.port = 5000}). For the four
    // fields that may hold no value, an inner empty optional clears the field:
    // state.copyWith({.locale = std::optional<AppLocale>()}).
    SettingsState copyWith(const SettingsStateChanges &changes) const;

    // "SettingsState(deviceName: My Device, port: 49283, ...)"
    QString toString() const;
};

struct SettingsStateChanges
{
    std::optional<QString> deviceName;
    std::optional<qint64> port;
    std::optional<bool> multicastScan;
    std::optional<bool> mdnsScan;
    std::optional<QString> multicastGroup;
    std::optional<std::optional<qint64>> multicastPort;
    std::optional<bool> fullNetScan;
    std::optional<std::optional<QString>> scanIpRange;
    std::optional<ThemeMode> themeMode;
    std::optional<std::optional<QColor>> primaryColor;
    std::optional<std::optional<AppLocale>> locale;
    std::optional<qint64> captureMode;
    std::optional<qint64> galleryZoom;
    std::optional<bool> autostart;
    std::optional<bool> closeToTray;
    std::optional<bool> saveRemoteCaptures;
    std::optional<bool> previewCaptures;
    std::optional<bool> includeCursor;
    std::optional<bool> blockUnpaired;
    std::optional<bool> hideUnpaired;
    std::optional<qint64> hideDeviceTypes;
};

size_t qHash(const SettingsState &state, size_t seed = 0);

// The stored form of a colour: 32-bit ARGB (alpha in the top byte).
qint64 colorToArgb(const QColor &color);
QColor colorFromArgb(qint64 argb);
