#include "core/settings/InitPreferences.h"

#include "core/logging/Loggers.h"
#include "core/platform/ApplicationSupport.h"
#include "core/platform/DeviceName.h"
#include "core/settings/KeyProtection.h"
#include "core/settings/PreferencesError.h"

namespace {

constexpr qint64 kCurrentVersion = 2;
constexpr qint64 kInitialPrimaryColor = 4290292270; // 0xFFB8AA2E

std::unique_ptr<PreferenceFile> openStore()
{
    QString path;
    try {
        path = preferencesFilePath(ensureApplicationSupportDirectory());
        return std::make_unique<PreferenceFile>(path);
    } catch (const std::exception &error) {
        // On Linux the file is left alone for the user to look at or repair; starting over
        // would silently drop the key material and every pairing.
        throw PreferencesError(QStringLiteral("The preference store could not be initialised (%1): %2")
                                   .arg(path.isEmpty() ? QStringLiteral("no data folder") : path,
                                       QString::fromStdString(error.what())));
    }
}

void writeFreshDefaults(PreferenceFile &prefs)
{
    prefs.writeInt(Settings::primaryColor.key, kInitialPrimaryColor);
    prefs.writeBool(PreferencesStore::kWelcomeCompleted, false);
    prefs.writeInt(PreferencesStore::kVersion, kCurrentVersion);
}

void migrate(PreferenceFile &prefs)
{
    const std::optional<qint64> version = prefs.readInt(PreferencesStore::kVersion);
    if (!version) {
        writeFreshDefaults(prefs);
    } else if (*version >= kCurrentVersion) {
        if (!prefs.contains(PreferencesStore::kWelcomeCompleted))
            prefs.writeBool(PreferencesStore::kWelcomeCompleted, true);
    } else {
        writeFreshDefaults(prefs);
        for (const QString &key : { PreferencesStore::kWindowPosX, PreferencesStore::kWindowPosY,
                 PreferencesStore::kWindowWidth, PreferencesStore::kWindowHeight })
            prefs.remove(key);
    }
}

// The private key in its usual form, or nothing when "key" is absent or its protected secret
// is gone from the Secret Service.
QCoro::Task<std::optional<QString>> readPrivateKey(const PreferenceFile &prefs)
{
    const std::optional<QString> stored = prefs.readString(PreferencesStore::kKey);
    if (!stored || !KeyProtection::isProtectedForm(*stored))
        co_return stored;
    try {
        co_return co_await KeyProtection::unprotect(*stored);
    } catch (const KeyProtectionError &error) {
        if (!error.entryMissing()) {
            // Making a new identity here would lose the one peers know while the Secret Service
            // is only out of reach for now.
            throw PreferencesError(QStringLiteral("The preference store could not be initialised (%1): %2")
                                       .arg(prefs.filePath(), QString::fromStdString(error.what())));
        }
        qCWarning(lcInit) << "The Secret Service no longer holds the private key; a new identity is made";
        co_return std::nullopt;
    }
}

QCoro::Task<void> ensureKeyMaterial(PreferencesStore &store, const PreferenceSetUp &setUp)
{
    const bool complete = store.fingerprint() && store.privateKey() && store.certificate();
    if (complete) {
        co_await store.protectPrivateKey();
        co_return;
    }
    const StoredSecurityContext context = setUp.createIdentity();
    co_await store.setPrivateKey(context.privateKey);
    store.setCertificate(context.certificate);
    store.setFingerprint(context.certificateHash);
}

} // namespace

QString preferencesFilePath(const QString &applicationSupportDirectory)
{
    return applicationSupportDirectory + QStringLiteral("/preferences.json");
}

QCoro::Task<std::shared_ptr<PreferencesStore>> initPreferences(PreferenceSetUp setUp)
{
    std::unique_ptr<PreferenceFile> prefs = openStore();
    migrate(*prefs);
    std::optional<QString> privateKey = co_await readPrivateKey(*prefs);
    auto store = std::make_shared<PreferencesStore>(
        std::move(prefs), setUp.galleryDirectory(), std::move(privateKey));
    co_await ensureKeyMaterial(*store, setUp);
    if (!store->prefs().contains(Settings::deviceName.key))
        store->setAlias(defaultDeviceName());
    co_return store;
}
