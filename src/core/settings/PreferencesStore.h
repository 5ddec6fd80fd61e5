#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/settings/PreferenceFile.h"
#include "core/settings/ThemeMode.h"

// Typed access to the preference store, shared by every reader and writer of the process and
// created once by initPreferences. Reads answer from memory at once. Writes are synchronous:
// when they return, the file holds the new value; a write that cannot be persisted throws
// PreferencesError and leaves the old value in place.
//
// Settings reads give the key's default when the key is absent, and also when it holds a value
// that cannot be used (another type, a port out of range); such a value is reported once with a
// WARNING and left in the file as it is.
class PreferencesStore
{
public:
    // Preference keys used by the program.
    static inline const QString kVersion = QStringLiteral("version");
    static inline const QString kWelcomeCompleted = QStringLiteral("welcome_completed");
    static inline const QString kKey = QStringLiteral("key");
    static inline const QString kCert = QStringLiteral("cert");
    static inline const QString kFingerprint = QStringLiteral("fingerprint");
    static inline const QString kAlias = QStringLiteral("alias");
    static inline const QString kPort = QStringLiteral("port");
    static inline const QString kMulticastScan = QStringLiteral("multicast_scan");
    static inline const QString kMdnsScan = QStringLiteral("mdns_scan");
    static inline const QString kMulticastGroup = QStringLiteral("multicast_group");
    static inline const QString kMulticastPort = QStringLiteral("multicast_port");
    static inline const QString kFullNetScan = QStringLiteral("full_net_scan");
    static inline const QString kScanIpRange = QStringLiteral("scan_ip_range");
    static inline const QString kThemeMode = QStringLiteral("theme_mode");
    static inline const QString kPrimaryColor = QStringLiteral("primary_color");
    static inline const QString kLocale = QStringLiteral("locale");
    static inline const QString kCaptureMode = QStringLiteral("capture_mode");
    static inline const QString kGalleryZoom = QStringLiteral("gallery_zoom");
    static inline const QString kAutostart = QStringLiteral("autostart");
    static inline const QString kCloseToTray = QStringLiteral("close_to_tray");
    static inline const QString kSaveRemoteCaptures = QStringLiteral("save_remote_captures");
    static inline const QString kPreviewCaptures = QStringLiteral("preview_captures");
    static inline const QString kIncludeCursor = QStringLiteral("include_cursor");
    static inline const QString kBlockUnpaired = QStringLiteral("block_unpaired");
    static inline const QString kHideUnpaired = QStringLiteral("hide_unpaired");
    static inline const QString kHideDeviceTypes = QStringLiteral("hide_device_types");
    static inline const QString kInstanceToken = QStringLiteral("instance_token");
    static inline const QString kWindowPosX = QStringLiteral("window_pos_x");
    static inline const QString kWindowPosY = QStringLiteral("window_pos_y");
    static inline const QString kWindowWidth = QStringLiteral("window_width");
    static inline const QString kWindowHeight = QStringLiteral("window_height");
    static inline const QString kDevices = QStringLiteral("devices");
    static inline const QString kGalleryItems = QStringLiteral("gallery_items");

    static constexpr qint64 kDefaultPort = 49283;
    // Sent by a second start to the running instance's show route; the show route accepts
    // nothing else.
    static inline const QString kDefaultInstanceToken
        = QStringLiteral("orvanta-2b9d6a1c-4e7f-4a35-9c08-d1f6e3b57a92");

    // `privateKey` is the key in its usual base64 form, when "key" holds one (plain or behind
    // a marker).
    PreferencesStore(
        std::unique_ptr<PreferenceFile> prefs, QString galleryDir, std::optional<QString> privateKey);

    PreferenceFile &prefs() { return *m_prefs; }
    const PreferenceFile &prefs() const { return *m_prefs; }
    QString galleryDir() const { return m_galleryDir; }

    // Settings: one read and one write per key.
    QString alias() const;
    void setAlias(const QString &alias);
    qint64 port() const;
    void setPort(qint64 port);
    bool multicastScan() const;
    void setMulticastScan(bool on);
    bool mdnsScan() const;
    void setMdnsScan(bool on);
    QString multicastGroup() const;
    void setMulticastGroup(const QString &group);
    std::optional<qint64> multicastPort() const;
    void setMulticastPort(std::optional<qint64> port);
    bool fullNetScan() const;
    void setFullNetScan(bool on);
    std::optional<QString> scanIpRange() const;
    void setScanIpRange(const std::optional<QString> &range);
    ThemeMode themeMode() const;
    void setThemeMode(ThemeMode mode);
    std::optional<QColor> primaryColor() const;
    void setPrimaryColor(const std::optional<QColor> &color);
    // The stored language tag as it is, also one the program has no texts for.
    std::optional<QString> localeTag() const;
    void setLocaleTag(const std::optional<QString> &tag);
    qint64 captureMode() const;
    void setCaptureMode(qint64 mode);
    qint64 galleryZoom() const;
    void setGalleryZoom(qint64 zoom);
    bool autostart() const;
    void setAutostart(bool on);
    bool closeToTray() const;
    void setCloseToTray(bool on);
    bool saveRemoteCaptures() const;
    void setSaveRemoteCaptures(bool on);
    bool previewCaptures() const;
    void setPreviewCaptures(bool on);
    bool includeCursor() const;
    void setIncludeCursor(bool on);
    bool blockUnpaired() const;
    void setBlockUnpaired(bool on);
    bool hideUnpaired() const;
    void setHideUnpaired(bool on);
    qint64 hideDeviceTypes() const;
    void setHideDeviceTypes(qint64 mask);
    // The token of the single-instance handshake: sent by a second start, checked by the show
    // route. Defaults to kDefaultInstanceToken.
    QString instanceToken() const;

    // Whether the welcome pages were completed; absent counts as not completed.
    bool welcomeCompleted() const;
    void setWelcomeCompleted(bool completed);

    // Key material. The private key is read back unprotected; it is written behind the Secret
    // Service when one is reachable, else in plain form with one WARNING per store.
    std::optional<QString> privateKey() const { return m_privateKey; }
    std::optional<QString> certificate() const;
    std::optional<QString> fingerprint() const;
    QCoro::Task<void> setPrivateKey(const QString &privateKey);
    void setCertificate(const QString &certificate);
    void setFingerprint(const QString &fingerprint);
    // True while "key" holds the key in plain form.
    bool isPrivateKeyUnprotected() const;
    // Moves a plain key behind the Secret Service when one is reachable now.
    QCoro::Task<void> protectPrivateKey();

    // Window bounds (owned by the window-state store).
    std::optional<double> windowValue(const QString &key) const;
    void setWindowValue(const QString &key, double value);
    void removeWindowValue(const QString &key);

    // The paired devices and the gallery: each a list of JSON texts, written whole. Nothing
    // when the key was never written.
    std::optional<QStringList> pairedDevices() const;
    void setPairedDevices(const QStringList &devices);
    std::optional<QStringList> galleryItems() const;
    void setGalleryItems(const QStringList &items);

    // Drops every stored key (and the protected key behind it).
    QCoro::Task<void> clear();
    // The debug page's reset: deletes the gallery folder with its contents (errors ignored),
    // then drops every stored key.
    QCoro::Task<void> reset();

private:
    template <typename T, typename Read> std::optional<T> readSetting(const QString &key, Read read) const;
    void warnUnusable(const QString &key, const QString &reason) const;
    void warnUnprotected(const QString &reason);
    std::optional<qint64> readPort(const QString &key) const;
    QCoro::Task<void> writeMarker(const QString &marker);

    std::unique_ptr<PreferenceFile> m_prefs;
    QString m_galleryDir;
    std::optional<QString> m_privateKey;
    bool m_warnedUnprotected = false;
    mutable QSet<QString> m_warnedKeys;
};
