#include "core/settings/PreferencesStore.h"

#include <QDir>
#include <QFileInfo>

#include "core/logging/Loggers.h"
#include "core/platform/ApplicationSupport.h"
#include "core/settings/KeyProtection.h"
#include "core/settings/PreferencesError.h"
#include "core/settings/SettingsState.h"

namespace {

bool isPort(qint64 value)
{
    return value >= 1 && value <= 65535;
}

// Recursive deletes only ever touch folders inside the application-support folder.
bool isInsideApplicationSupport(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString base = QDir::cleanPath(applicationSupportDirectory()) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(base);
}

} // namespace

PreferencesStore::PreferencesStore(
    std::unique_ptr<PreferenceFile> prefs, QString galleryDir, std::optional<QString> privateKey)
    : m_prefs(std::move(prefs))
    , m_galleryDir(std::move(galleryDir))
    , m_privateKey(std::move(privateKey))
{ }

template <typename T, typename Read>
std::optional<T> PreferencesStore::readSetting(const QString &key, Read read) const
{
    try {
        return read(*m_prefs, key);
    } catch (const PreferenceTypeError &error) {
        warnUnusable(key, QString::fromStdString(error.what()));
        return std::nullopt;
    }
}

void PreferencesStore::warnUnusable(const QString &key, const QString &reason) const
{
    if (m_warnedKeys.contains(key))
        return;
    m_warnedKeys.insert(key);
    qCWarning(lcInit).noquote()
        << QStringLiteral("Ignoring the stored \"%1\" (%2); the default applies").arg(key, reason);
}

void PreferencesStore::warnUnprotected(const QString &reason)
{
    if (m_warnedUnprotected)
        return;
    m_warnedUnprotected = true;
    qCWarning(lcInit).noquote() << QStringLiteral(
        "No Secret Service could protect the private key (%1); it stays in plain form in "
        "%2, readable by this user only")
                                       .arg(reason, m_prefs->filePath());
}

namespace {

std::optional<QString> readString(const PreferenceFile &prefs, const QString &key)
{
    return prefs.readString(key);
}

std::optional<qint64> readInt(const PreferenceFile &prefs, const QString &key)
{
    return prefs.readInt(key);
}

std::optional<bool> readBool(const PreferenceFile &prefs, const QString &key)
{
    return prefs.readBool(key);
}

} // namespace

std::optional<qint64> PreferencesStore::readPort(const QString &key) const
{
    const std::optional<qint64> value = readSetting<qint64>(key, readInt);
    if (value && !isPort(*value)) {
        warnUnusable(key, QStringLiteral("%1 is no port number").arg(*value));
        return std::nullopt;
    }
    return value;
}

QString PreferencesStore::alias() const
{
    return readSetting<QString>(kAlias, readString).value_or(QStringLiteral("My Device"));
}

void PreferencesStore::setAlias(const QString &alias)
{
    m_prefs->writeString(kAlias, alias);
}

qint64 PreferencesStore::port() const
{
    return readPort(kPort).value_or(kDefaultPort);
}

void PreferencesStore::setPort(qint64 port)
{
    m_prefs->writeInt(kPort, port);
}

bool PreferencesStore::multicastScan() const
{
    return readSetting<bool>(kMulticastScan, readBool).value_or(true);
}

void PreferencesStore::setMulticastScan(bool on)
{
    m_prefs->writeBool(kMulticastScan, on);
}

bool PreferencesStore::mdnsScan() const
{
    return readSetting<bool>(kMdnsScan, readBool).value_or(true);
}

void PreferencesStore::setMdnsScan(bool on)
{
    m_prefs->writeBool(kMdnsScan, on);
}

QString PreferencesStore::multicastGroup() const
{
    return readSetting<QString>(kMulticastGroup, readString).value_or(QStringLiteral("224.0.0.192"));
}

void PreferencesStore::setMulticastGroup(const QString &group)
{
    m_prefs->writeString(kMulticastGroup, group);
}

std::optional<qint64> PreferencesStore::multicastPort() const
{
    return readPort(kMulticastPort);
}

void PreferencesStore::setMulticastPort(std::optional<qint64> port)
{
    if (port)
        m_prefs->writeInt(kMulticastPort, *port);
    else
        m_prefs->remove(kMulticastPort);
}

bool PreferencesStore::fullNetScan() const
{
    return readSetting<bool>(kFullNetScan, readBool).value_or(true);
}

void PreferencesStore::setFullNetScan(bool on)
{
    m_prefs->writeBool(kFullNetScan, on);
}

std::optional<QString> PreferencesStore::scanIpRange() const
{
    return readSetting<QString>(kScanIpRange, readString);
}

void PreferencesStore::setScanIpRange(const std::optional<QString> &range)
{
    if (range)
        m_prefs->writeString(kScanIpRange, *range);
    else
        m_prefs->remove(kScanIpRange);
}

ThemeMode PreferencesStore::themeMode() const
{
    return themeModeFromName(readSetting<QString>(kThemeMode, readString).value_or(QString()));
}

void PreferencesStore::setThemeMode(ThemeMode mode)
{
    m_prefs->writeString(kThemeMode, themeModeName(mode));
}

std::optional<QColor> PreferencesStore::primaryColor() const
{
    const std::optional<qint64> argb = readSetting<qint64>(kPrimaryColor, readInt);
    if (!argb)
        return std::nullopt;
    if (*argb < 0 || *argb > 0xFFFFFFFFLL) {
        warnUnusable(kPrimaryColor, QStringLiteral("%1 is no 32-bit colour").arg(*argb));
        return std::nullopt;
    }
    return colorFromArgb(*argb);
}

void PreferencesStore::setPrimaryColor(const std::optional<QColor> &color)
{
    if (color)
        m_prefs->writeInt(kPrimaryColor, colorToArgb(*color));
    else
        m_prefs->remove(kPrimaryColor);
}

std::optional<QString> PreferencesStore::localeTag() const
{
    return readSetting<QString>(kLocale, readString);
}

void PreferencesStore::setLocaleTag(const std::optional<QString> &tag)
{
    if (tag)
        m_prefs->writeString(kLocale, *tag);
    else
        m_prefs->remove(kLocale);
}

qint64 PreferencesStore::captureMode() const
{
    return readSetting<qint64>(kCaptureMode, readInt).value_or(0);
}

void PreferencesStore::setCaptureMode(qint64 mode)
{
    m_prefs->writeInt(kCaptureMode, mode);
}

qint64 PreferencesStore::galleryZoom() const
{
    return readSetting<qint64>(kGalleryZoom, readInt).value_or(0);
}

void PreferencesStore::setGalleryZoom(qint64 zoom)
{
    m_prefs->writeInt(kGalleryZoom, zoom);
}

bool PreferencesStore::autostart() const
{
    return readSetting<bool>(kAutostart, readBool).value_or(true);
}

void PreferencesStore::setAutostart(bool on)
{
    m_prefs->writeBool(kAutostart, on);
}

bool PreferencesStore::closeToTray() const
{
    return readSetting<bool>(kCloseToTray, readBool).value_or(true);
}

void PreferencesStore::setCloseToTray(bool on)
{
    m_prefs->writeBool(kCloseToTray, on);
}

bool PreferencesStore::saveRemoteCaptures() const
{
    return readSetting<bool>(kSaveRemoteCaptures, readBool).value_or(false);
}

void PreferencesStore::setSaveRemoteCaptures(bool on)
{
    m_prefs->writeBool(kSaveRemoteCaptures, on);
}

bool PreferencesStore::previewCaptures() const
{
    return readSetting<bool>(kPreviewCaptures, readBool).value_or(true);
}

void PreferencesStore::setPreviewCaptures(bool on)
{
    m_prefs->writeBool(kPreviewCaptures, on);
}

bool PreferencesStore::includeCursor() const
{
    return readSetting<bool>(kIncludeCursor, readBool).value_or(true);
}

void PreferencesStore::setIncludeCursor(bool on)
{
    m_prefs->writeBool(kIncludeCursor, on);
}

bool PreferencesStore::blockUnpaired() const
{
    return readSetting<bool>(kBlockUnpaired, readBool).value_or(false);
}

void PreferencesStore::setBlockUnpaired(bool on)
{
    m_prefs->writeBool(kBlockUnpaired, on);
}

bool PreferencesStore::hideUnpaired() const
{
    return readSetting<bool>(kHideUnpaired, readBool).value_or(false);
}

void PreferencesStore::setHideUnpaired(bool on)
{
    m_prefs->writeBool(kHideUnpaired, on);
}

qint64 PreferencesStore::hideDeviceTypes() const
{
    return readSetting<qint64>(kHideDeviceTypes, readInt).value_or(0);
}

void PreferencesStore::setHideDeviceTypes(qint64 mask)
{
    m_prefs->writeInt(kHideDeviceTypes, mask);
}

QString PreferencesStore::instanceToken() const
{
    const QString token = readSetting<QString>(kInstanceToken, readString).value_or(QString());
    return token.isEmpty() ? kDefaultInstanceToken : token;
}

bool PreferencesStore::welcomeCompleted() const
{
    return m_prefs->readBool(kWelcomeCompleted).value_or(false);
}

void PreferencesStore::setWelcomeCompleted(bool completed)
{
    m_prefs->writeBool(kWelcomeCompleted, completed);
}

std::optional<QString> PreferencesStore::certificate() const
{
    return m_prefs->readString(kCert);
}

std::optional<QString> PreferencesStore::fingerprint() const
{
    return m_prefs->readString(kFingerprint);
}

void PreferencesStore::setCertificate(const QString &certificate)
{
    m_prefs->writeString(kCert, certificate);
}

void PreferencesStore::setFingerprint(const QString &fingerprint)
{
    m_prefs->writeString(kFingerprint, fingerprint);
}

bool PreferencesStore::isPrivateKeyUnprotected() const
{
    const std::optional<QString> stored = m_prefs->readString(kKey);
    return stored && !KeyProtection::isProtectedForm(*stored);
}

QCoro::Task<void> PreferencesStore::writeMarker(const QString &marker)
{
    // A secret whose marker never reached the file would be left behind in the Secret Service.
    std::exception_ptr failure;
    try {
        m_prefs->writeString(kKey, marker);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await KeyProtection::forget(marker);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> PreferencesStore::setPrivateKey(const QString &privateKey)
{
    const std::optional<QString> previous = m_prefs->readString(kKey);
    const KeyProtection::ProtectResult protection = co_await KeyProtection::protect(privateKey);
    if (protection.marker) {
        co_await writeMarker(*protection.marker);
    } else {
        warnUnprotected(protection.failure);
        m_prefs->writeString(kKey, privateKey);
    }
    m_privateKey = privateKey;
    if (previous && KeyProtection::isProtectedForm(*previous) && previous != protection.marker)
        co_await KeyProtection::forget(*previous);
}

QCoro::Task<void> PreferencesStore::protectPrivateKey()
{
    if (!isPrivateKeyUnprotected())
        co_return;
    const QString plain = *m_prefs->readString(kKey);
    const KeyProtection::ProtectResult protection = co_await KeyProtection::protect(plain);
    if (!protection.marker) {
        warnUnprotected(protection.failure);
        co_return;
    }
    co_await writeMarker(*protection.marker);
    qCInfo(lcInit) << "The private key is now protected by the Secret Service";
}

std::optional<double> PreferencesStore::windowValue(const QString &key) const
{
    return m_prefs->readDouble(key);
}

void PreferencesStore::setWindowValue(const QString &key, double value)
{
    m_prefs->writeDouble(key, value);
}

void PreferencesStore::removeWindowValue(const QString &key)
{
    m_prefs->remove(key);
}

std::optional<QStringList> PreferencesStore::pairedDevices() const
{
    return m_prefs->readStringList(kDevices);
}

void PreferencesStore::setPairedDevices(const QStringList &devices)
{
    m_prefs->writeStringList(kDevices, devices);
}

std::optional<QStringList> PreferencesStore::galleryItems() const
{
    return m_prefs->readStringList(kGalleryItems);
}

void PreferencesStore::setGalleryItems(const QStringList &items)
{
    m_prefs->writeStringList(kGalleryItems, items);
}

QCoro::Task<void> PreferencesStore::clear()
{
    const std::optional<QString> stored = m_prefs->readString(kKey);
    m_prefs->clear();
    m_privateKey.reset();
    m_warnedKeys.clear();
    if (stored && KeyProtection::isProtectedForm(*stored))
        co_await KeyProtection::forget(*stored);
}

QCoro::Task<void> PreferencesStore::reset()
{
    try {
        if (isInsideApplicationSupport(m_galleryDir))
            QDir(m_galleryDir).removeRecursively();
        else
            qCWarning(lcInit).noquote() << "Not deleting" << m_galleryDir << "outside the application folder";
    } catch (const std::exception &error) {
        qCWarning(lcInit).noquote() << "Cannot delete the gallery folder:" << error.what();
    }
    co_await clear();
}
