#include "core/settings/SettingsState.h"

#include <QHash>
#include <QStringList>

namespace {

template <typename T> void replace(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString textOf(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

QString numberOf(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

QString colorText(const std::optional<QColor> &color)
{
    if (!color)
        return QStringLiteral("null");
    return QStringLiteral("Color(0x%1)").arg(colorToArgb(*color), 8, 16, QLatin1Char('0'));
}

QString localeText(const std::optional<AppLocale> &locale)
{
    return locale ? appLocaleText(*locale) : QStringLiteral("null");
}

} // namespace

SettingsState SettingsState::copyWith(const SettingsStateChanges &c) const
{
    SettingsState s = *this;
    replace(s.deviceName, c.deviceName);
    replace(s.port, c.port);
    replace(s.multicastScan, c.multicastScan);
    replace(s.mdnsScan, c.mdnsScan);
    replace(s.multicastGroup, c.multicastGroup);
    replace(s.multicastPort, c.multicastPort);
    replace(s.fullNetScan, c.fullNetScan);
    replace(s.scanIpRange, c.scanIpRange);
    replace(s.themeMode, c.themeMode);
    replace(s.primaryColor, c.primaryColor);
    replace(s.locale, c.locale);
    replace(s.captureMode, c.captureMode);
    replace(s.galleryZoom, c.galleryZoom);
    replace(s.autostart, c.autostart);
    replace(s.closeToTray, c.closeToTray);
    replace(s.saveRemoteCaptures, c.saveRemoteCaptures);
    replace(s.previewCaptures, c.previewCaptures);
    replace(s.includeCursor, c.includeCursor);
    replace(s.blockUnpaired, c.blockUnpaired);
    replace(s.hideUnpaired, c.hideUnpaired);
    replace(s.hideDeviceTypes, c.hideDeviceTypes);
    return s;
}

QString SettingsState::toString() const
{
    const QStringList pairs = {
        QStringLiteral("deviceName: ") + deviceName,
        QStringLiteral("port: ") + QString::number(port),
        QStringLiteral("multicastScan: ") + flag(multicastScan),
        QStringLiteral("mdnsScan: ") + flag(mdnsScan),
        QStringLiteral("multicastGroup: ") + multicastGroup,
        QStringLiteral("multicastPort: ") + numberOf(multicastPort),
        QStringLiteral("fullNetScan: ") + flag(fullNetScan),
        QStringLiteral("scanIpRange: ") + textOf(scanIpRange),
        QStringLiteral("themeMode: ThemeMode.") + themeModeName(themeMode),
        QStringLiteral("primaryColor: ") + colorText(primaryColor),
        QStringLiteral("locale: ") + localeText(locale),
        QStringLiteral("captureMode: ") + QString::number(captureMode),
        QStringLiteral("galleryZoom: ") + QString::number(galleryZoom),
        QStringLiteral("autostart: ") + flag(autostart),
        QStringLiteral("closeToTray: ") + flag(closeToTray),
        QStringLiteral("saveRemoteCaptures: ") + flag(saveRemoteCaptures),
        QStringLiteral("previewCaptures: ") + flag(previewCaptures),
        QStringLiteral("includeCursor: ") + flag(includeCursor),
        QStringLiteral("blockUnpaired: ") + flag(blockUnpaired),
        QStringLiteral("hideUnpaired: ") + flag(hideUnpaired),
        QStringLiteral("hideDeviceTypes: ") + QString::number(hideDeviceTypes),
    };
    return QStringLiteral("SettingsState(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const SettingsState &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.deviceName);
    seed = combine(seed, s.port);
    seed = combine(seed, s.multicastScan);
    seed = combine(seed, s.mdnsScan);
    seed = combine(seed, s.multicastGroup);
    seed = combine(seed, s.multicastPort.value_or(-1));
    seed = combine(seed, s.fullNetScan);
    seed = combine(seed, s.scanIpRange.value_or(QString()));
    seed = combine(seed, static_cast<int>(s.themeMode));
    seed = combine(seed, s.primaryColor ? colorToArgb(*s.primaryColor) : qint64(-1));
    seed = combine(seed, s.locale ? static_cast<int>(*s.locale) : -1);
    seed = combine(seed, s.captureMode);
    seed = combine(seed, s.galleryZoom);
    seed = combine(seed, s.autostart);
    seed = combine(seed, s.closeToTray);
    seed = combine(seed, s.saveRemoteCaptures);
    seed = combine(seed, s.previewCaptures);
    seed = combine(seed, s.includeCursor);
    seed = combine(seed, s.blockUnpaired);
    seed = combine(seed, s.hideUnpaired);
    seed = combine(seed, s.hideDeviceTypes);
    return seed;
}

qint64 colorToArgb(const QColor &color)
{
    return static_cast<qint64>(color.rgba());
}

QColor colorFromArgb(qint64 argb)
{
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(argb)));
}
