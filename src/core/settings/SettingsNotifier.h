#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>

#include "core/records/DeviceType.h"
#include "core/settings/SettingsState.h"

class PreferencesStore;

// The settings as read from the preference store: absent keys and unusable values give the
// defaults, a theme mode that names none gives system, a language tag that names no AppLocale
// gives none.
SettingsState readSettingsState(const PreferencesStore &store);

// Holder of the settings. Every setter first stores its key, then replaces the state with a
// copy of the state current at that moment in which its one field differs; stateChanged is
// emitted only when the new state differs. A write that fails throws PreferencesError and the
// state keeps its old value. Besides the language switch of setLocale nothing else happens in a
// setter: restarting the server, discovery or the tray is the caller's business afterwards.
class SettingsNotifier : public QObject
{
    Q_OBJECT

public:
    // Switches the texts to a language, or for none to the device's language.
    using LocaleSwitch = std::function<void(std::optional<AppLocale> locale)>;

    // setLocale calls `switchLocale` before it stores the language; without it the language is
    // only stored.
    explicit SettingsNotifier(
        std::shared_ptr<PreferencesStore> store, LocaleSwitch switchLocale = {}, QObject *parent = nullptr);

    const SettingsState &state() const { return m_state; }

    void setAlias(const QString &alias);
    void setPort(qint64 port);
    void setMulticastScan(bool on);
    void setMdnsScan(bool on);
    void setMulticastGroup(const QString &group);
    void setMulticastPort(std::optional<qint64> port);
    void setFullNetScan(bool on);
    void setScanIpRange(const std::optional<QString> &range);
    void setThemeMode(ThemeMode mode);
    void setPrimaryColor(const std::optional<QColor> &color);
    // First the texts switch (to the language, or for none to the device's language and
    // following it), then "locale" is stored (its tag) or removed.
    void setLocale(std::optional<AppLocale> locale);
    void setCaptureMode(qint64 mode);
    void setGalleryZoom(qint64 zoom);
    void setAutostart(bool on);
    void setCloseToTray(bool on);
    void setSaveRemoteCaptures(bool on);
    void setPreviewCaptures(bool on);
    void setIncludeCursor(bool on);
    void setBlockUnpaired(bool on);
    void setHideUnpaired(bool on);
    void setHideDeviceTypes(const QList<DeviceType> &types);

Q_SIGNALS:
    void stateChanged(const SettingsState &state);

private:
    void apply(const SettingsStateChanges &changes);

    std::shared_ptr<PreferencesStore> m_store;
    SettingsState m_state;
    LocaleSwitch m_switchLocale;
};
