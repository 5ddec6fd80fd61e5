#pragma once

// Every user setting, one line each; nothing else describes a setting. A line gives:
//   type        the field's type in SettingsState (std::optional: the setting may hold none, and
//               none removes its key)
//   field       the field's name in SettingsState, in its text form and in QML (SettingsModel.values)
//   setter      the setter of SettingsNotifier and PreferencesStore
//   key         the key in the preference file (behind the file's prefix)
//   when absent the value of a missing key, and of a stored value that cannot be used
//   stored as   how the value is kept in the file: a form of StoredForms.h
//   check       what a stored value must pass: a check of SettingChecks.h; reads give the default
//               for a value it refuses, writes refuse such a value
//
// SettingsState, PreferencesStore, SettingsNotifier and the settings page's model take every
// setting from here. A new setting is one line here and its control in QML; see Setting.h for how
// the list is read.
//
// Notes on single lines: multicastPort none means the announcements use `port`; scanIpRange none
// leaves the scans to the local /24 networks; primaryColor none takes the platform's accent
// palette; locale none follows the device's language; captureMode is 0 for a display, 1 for a
// window; hideDeviceTypes is a bit mask (HiddenDeviceTypes.h).

// clang-format off
#define ORVANTA_SETTINGS(SETTING)                                                                                                                                   \
    /*      type                      field               setter                  key                     when absent                    stored as      check */    \
    SETTING(QString,                  deviceName,         setAlias,               "alias",                QStringLiteral("My Device"),   Text,          AnyValue)   \
    SETTING(qint64,                   port,               setPort,                "port",                 49283,                         Integer,       PortNumber) \
    SETTING(bool,                     multicastScan,      setMulticastScan,       "multicast_scan",       true,                          Flag,          AnyValue)   \
    SETTING(bool,                     mdnsScan,           setMdnsScan,            "mdns_scan",            true,                          Flag,          AnyValue)   \
    SETTING(QString,                  multicastGroup,     setMulticastGroup,      "multicast_group",      QStringLiteral("224.0.0.192"), Text,          AnyValue)   \
    SETTING(std::optional<qint64>,    multicastPort,      setMulticastPort,       "multicast_port",       std::nullopt,                  Integer,       PortNumber) \
    SETTING(bool,                     fullNetScan,        setFullNetScan,         "full_net_scan",        true,                          Flag,          AnyValue)   \
    SETTING(std::optional<QString>,   scanIpRange,        setScanIpRange,         "scan_ip_range",        std::nullopt,                  Text,          AnyValue)   \
    SETTING(ThemeMode,                themeMode,          setThemeMode,           "theme_mode",           ThemeMode::system,             ThemeModeName, AnyValue)   \
    SETTING(std::optional<QColor>,    primaryColor,       setPrimaryColor,        "primary_color",        std::nullopt,                  ArgbInteger,   ArgbColor)  \
    SETTING(std::optional<AppLocale>, locale,             setLocale,              "locale",               std::nullopt,                  LanguageTag,   AnyValue)   \
    SETTING(qint64,                   captureMode,        setCaptureMode,         "capture_mode",         0,                             Integer,       AnyValue)   \
    SETTING(qint64,                   galleryZoom,        setGalleryZoom,         "gallery_zoom",         0,                             Integer,       AnyValue)   \
    SETTING(bool,                     autostart,          setAutostart,           "autostart",            true,                          Flag,          AnyValue)   \
    SETTING(bool,                     closeToTray,        setCloseToTray,         "close_to_tray",        true,                          Flag,          AnyValue)   \
    SETTING(bool,                     saveRemoteCaptures, setSaveRemoteCaptures,  "save_remote_captures", false,                         Flag,          AnyValue)   \
    SETTING(bool,                     previewCaptures,    setPreviewCaptures,     "preview_captures",     true,                          Flag,          AnyValue)   \
    SETTING(bool,                     includeCursor,      setIncludeCursor,       "include_cursor",       true,                          Flag,          AnyValue)   \
    SETTING(bool,                     blockUnpaired,      setBlockUnpaired,       "block_unpaired",       false,                         Flag,          AnyValue)   \
    SETTING(bool,                     hideUnpaired,       setHideUnpaired,        "hide_unpaired",        false,                         Flag,          AnyValue)   \
    SETTING(qint64,                   hideDeviceTypes,    setHideDeviceTypesMask, "hide_device_types",    0,                             Integer,       AnyValue)
// clang-format on
