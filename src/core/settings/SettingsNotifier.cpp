#include "core/settings/SettingsNotifier.h"

#include "core/settings/HiddenDeviceTypes.h"
#include "core/settings/PreferencesStore.h"

SettingsState readSettingsState(const PreferencesStore &store)
{
    const std::optional<QString> tag = store.localeTag();
    const std::optional<AppLocale> locale = tag ? appLocaleForTag(*tag) : std::nullopt;
    return SettingsState {
        .deviceName = store.alias(),
        .port = store.port(),
        .multicastScan = store.multicastScan(),
        .mdnsScan = store.mdnsScan(),
        .multicastGroup = store.multicastGroup(),
        .multicastPort = store.multicastPort(),
        .fullNetScan = store.fullNetScan(),
        .scanIpRange = store.scanIpRange(),
        .themeMode = store.themeMode(),
        .primaryColor = store.primaryColor(),
        .locale = locale,
        .captureMode = store.captureMode(),
        .galleryZoom = store.galleryZoom(),
        .autostart = store.autostart(),
        .closeToTray = store.closeToTray(),
        .saveRemoteCaptures = store.saveRemoteCaptures(),
        .previewCaptures = store.previewCaptures(),
        .includeCursor = store.includeCursor(),
        .blockUnpaired = store.blockUnpaired(),
        .hideUnpaired = store.hideUnpaired(),
        .hideDeviceTypes = store.hideDeviceTypes(),
    };
}

SettingsNotifier::SettingsNotifier(
    std::shared_ptr<PreferencesStore> store, LocaleSwitch switchLocale, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_state(readSettingsState(*m_store))
    , m_switchLocale(std::move(switchLocale))
{ }

void SettingsNotifier::apply(const SettingsStateChanges &changes)
{
    SettingsState next = m_state.copyWith(changes);
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void SettingsNotifier::setAlias(const QString &alias)
{
    m_store->setAlias(alias);
    apply({ .deviceName = alias });
}

void SettingsNotifier::setPort(qint64 port)
{
    m_store->setPort(port);
    apply({ .port = port });
}

void SettingsNotifier::setMulticastScan(bool on)
{
    m_store->setMulticastScan(on);
    apply({ .multicastScan = on });
}

void SettingsNotifier::setMdnsScan(bool on)
{
    m_store->setMdnsScan(on);
    apply({ .mdnsScan = on });
}

void SettingsNotifier::setMulticastGroup(const QString &group)
{
    m_store->setMulticastGroup(group);
    apply({ .multicastGroup = group });
}

void SettingsNotifier::setMulticastPort(std::optional<qint64> port)
{
    m_store->setMulticastPort(port);
    apply({ .multicastPort = port });
}

void SettingsNotifier::setFullNetScan(bool on)
{
    m_store->setFullNetScan(on);
    apply({ .fullNetScan = on });
}

void SettingsNotifier::setScanIpRange(const std::optional<QString> &range)
{
    m_store->setScanIpRange(range);
    apply({ .scanIpRange = range });
}

void SettingsNotifier::setThemeMode(ThemeMode mode)
{
    m_store->setThemeMode(mode);
    apply({ .themeMode = mode });
}

void SettingsNotifier::setPrimaryColor(const std::optional<QColor> &color)
{
    m_store->setPrimaryColor(color);
    // The state holds the colour as it reads back from the store.
    apply(
        { .primaryColor = color ? std::optional<QColor>(colorFromArgb(colorToArgb(*color))) : std::nullopt });
}

void SettingsNotifier::setLocale(std::optional<AppLocale> locale)
{
    if (m_switchLocale)
        m_switchLocale(locale);
    m_store->setLocaleTag(locale ? std::optional<QString>(languageTag(*locale)) : std::nullopt);
    apply({ .locale = locale });
}

void SettingsNotifier::setCaptureMode(qint64 mode)
{
    m_store->setCaptureMode(mode);
    apply({ .captureMode = mode });
}

void SettingsNotifier::setGalleryZoom(qint64 zoom)
{
    m_store->setGalleryZoom(zoom);
    apply({ .galleryZoom = zoom });
}

void SettingsNotifier::setAutostart(bool on)
{
    m_store->setAutostart(on);
    apply({ .autostart = on });
}

void SettingsNotifier::setCloseToTray(bool on)
{
    m_store->setCloseToTray(on);
    apply({ .closeToTray = on });
}

void SettingsNotifier::setSaveRemoteCaptures(bool on)
{
    m_store->setSaveRemoteCaptures(on);
    apply({ .saveRemoteCaptures = on });
}

void SettingsNotifier::setPreviewCaptures(bool on)
{
    m_store->setPreviewCaptures(on);
    apply({ .previewCaptures = on });
}

void SettingsNotifier::setIncludeCursor(bool on)
{
    m_store->setIncludeCursor(on);
    apply({ .includeCursor = on });
}

void SettingsNotifier::setBlockUnpaired(bool on)
{
    m_store->setBlockUnpaired(on);
    apply({ .blockUnpaired = on });
}

void SettingsNotifier::setHideUnpaired(bool on)
{
    m_store->setHideUnpaired(on);
    apply({ .hideUnpaired = on });
}

void SettingsNotifier::setHideDeviceTypes(const QList<DeviceType> &types)
{
    const qint64 mask = hiddenDeviceTypesMask(types);
    m_store->setHideDeviceTypes(mask);
    apply({ .hideDeviceTypes = mask });
}
