#include "core/settings/PreferencesStore.h"

#include <QDir>
#include <QFileInfo>

#include "core/logging/Loggers.h"
#include "core/platform/ApplicationSupport.h"
#include "core/platform/RemoveWithoutFollowingLinks.h"
#include "core/settings/KeyProtection.h"

namespace {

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

template <typename Read> auto PreferencesStore::readOfItsType(const QString &key, Read read) const
{
    try {
        return read();
    } catch (const PreferenceTypeError &error) {
        warnUnusable(key, QString::fromStdString(error.what()));
        return decltype(read())();
    }
}

std::optional<QString> PreferencesStore::readStoredText(const QString &key) const
{
    return readOfItsType(key, [&] { return m_prefs->readString(key); });
}

std::optional<qint64> PreferencesStore::readStoredInteger(const QString &key) const
{
    return readOfItsType(key, [&] { return m_prefs->readInt(key); });
}

std::optional<bool> PreferencesStore::readStoredFlag(const QString &key) const
{
    return readOfItsType(key, [&] { return m_prefs->readBool(key); });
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

std::optional<QString> PreferencesStore::localeTag() const
{
    return readStoredText(Settings::locale.key);
}

QString PreferencesStore::instanceToken() const
{
    const QString token = readStoredText(kInstanceToken).value_or(QString());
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

std::optional<QString> PreferencesStore::dropAllKeys()
{
    const std::optional<QString> stored = m_prefs->readString(kKey);
    m_prefs->clear();
    m_privateKey.reset();
    m_warnedKeys.clear();
    if (stored && KeyProtection::isProtectedForm(*stored))
        return stored;
    return std::nullopt;
}

QCoro::Task<void> PreferencesStore::clear()
{
    if (const std::optional<QString> marker = dropAllKeys())
        co_await KeyProtection::forget(*marker);
}

void PreferencesStore::deleteGalleryFolder() const
{
    if (!isInsideApplicationSupport(m_galleryDir)) {
        qCWarning(lcInit).noquote() << "Not deleting" << m_galleryDir << "outside the application folder";
        return;
    }
    QString error;
    if (!removeWithoutFollowingLinks(m_galleryDir, &error))
        qCWarning(lcInit).noquote() << "Cannot delete the gallery folder" << m_galleryDir << error;
}

QCoro::Task<void> PreferencesStore::reset()
{
    // Emptied and sealed in one step, before anything is awaited: the holders keep their lists in
    // memory, and the next write of one of them (a pairing update, a gallery add, the window
    // bounds) would otherwise put the old pairings and pictures back into the file that the next
    // start takes for a first start, beside a new identity.
    const std::optional<QString> marker = dropAllKeys();
    m_prefs->seal();
    // Only once the list of pictures is gone: a failed clear must not leave a list whose files
    // were deleted.
    try {
        deleteGalleryFolder();
    } catch (const std::exception &error) {
        qCWarning(lcInit).noquote() << "Cannot delete the gallery folder:" << error.what();
    }
    if (marker)
        co_await KeyProtection::forget(*marker);
}
