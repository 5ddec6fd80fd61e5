#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/settings/PreferenceFile.h"
#include "core/settings/PreferencesError.h"
#include "core/settings/Setting.h"

// Typed access to the preference store, shared by every reader and writer of the process and
// created once by initPreferences. Reads answer from memory at once. Writes are synchronous:
// when they return, the file holds the new value; a write that cannot be persisted throws
// PreferencesError and leaves the old value in place.
//
// The settings are read and written as SettingsList.h describes them.
class PreferencesStore
{
public:
    // Preference keys of the program besides the settings, whose keys are in SettingsList.h.
    static inline const QString kVersion = QStringLiteral("version");
    static inline const QString kWelcomeCompleted = QStringLiteral("welcome_completed");
    static inline const QString kKey = QStringLiteral("key");
    static inline const QString kCert = QStringLiteral("cert");
    static inline const QString kFingerprint = QStringLiteral("fingerprint");
    static inline const QString kInstanceToken = QStringLiteral("instance_token");
    static inline const QString kWindowPosX = QStringLiteral("window_pos_x");
    static inline const QString kWindowPosY = QStringLiteral("window_pos_y");
    static inline const QString kWindowWidth = QStringLiteral("window_width");
    static inline const QString kWindowHeight = QStringLiteral("window_height");
    static inline const QString kDevices = QStringLiteral("devices");
    static inline const QString kGalleryItems = QStringLiteral("gallery_items");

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

    // One setting. A read gives the setting's default when its key is absent, and also when it
    // holds a value that cannot be used (another type, or one its check refuses); such a value is
    // reported once with a WARNING and left in the file as it is. A write of none removes the key;
    // a write of a value the setting's check refuses throws PreferencesError and leaves the file
    // as it was.
    template <typename T, typename Form, typename Check> T read(const Setting<T, Form, Check> &setting) const;
    template <typename T, typename Form, typename Check>
    void write(const Setting<T, Form, Check> &setting, const T &value);

    // The same by name, one read and one write per line of SettingsList.h: port() and
    // setPort(qint64), deviceName() and setAlias(const QString &), ...
#define ORVANTA_SETTING_ACCESS(Type, field, setter, ...)                                                     \
    Type field() const                                                                                       \
    {                                                                                                        \
        return read(Settings::field);                                                                        \
    }                                                                                                        \
    void setter(SettingArgument<Type> value)                                                                 \
    {                                                                                                        \
        write(Settings::field, value);                                                                       \
    }
    ORVANTA_SETTINGS(ORVANTA_SETTING_ACCESS)
#undef ORVANTA_SETTING_ACCESS

    // The stored language tag as it is, also one the program has no texts for: the start applies
    // it (as English when it names no language) where the setting reads none.
    std::optional<QString> localeTag() const;
    // The token of the single-instance handshake: sent by a second start, checked by the show
    // route. Defaults to kDefaultInstanceToken.
    QString instanceToken() const;

    // Whether the welcome pages were completed; absent counts as not completed.
    bool welcomeCompleted() const;
    void setWelcomeCompleted(bool completed);

    // Key material. The private key is read back unprotected; it is written behind the Secret
    // Service when one is reachable, else in plain form with one WARNING per store.
    std::optional<QString> privateKey() const
    {
        return m_privateKey;
    }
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
    // The debug page's reset: drops every stored key, refuses every later write of this run (each
    // throws PreferencesError), and deletes the gallery folder with its contents (failures are
    // logged, not raised). The next start is a first start. A gallery folder outside the
    // application-support folder is left alone; a link in its place goes, not what it points to.
    QCoro::Task<void> reset();

private:
    // The stored value in its JSON type, or nothing when it is absent or of another type (which is
    // reported).
    template <typename Stored> std::optional<Stored> readStored(const QString &key) const;
    template <typename Read> auto readOfItsType(const QString &key, Read read) const;
    std::optional<QString> readStoredText(const QString &key) const;
    std::optional<qint64> readStoredInteger(const QString &key) const;
    std::optional<bool> readStoredFlag(const QString &key) const;
    void writeStored(const QString &key, const QString &value)
    {
        m_prefs->writeString(key, value);
    }
    void writeStored(const QString &key, qint64 value)
    {
        m_prefs->writeInt(key, value);
    }
    void writeStored(const QString &key, bool value)
    {
        m_prefs->writeBool(key, value);
    }
    // Empties the file; gives the protected key's marker, for the secret behind it to go too.
    std::optional<QString> dropAllKeys();
    void deleteGalleryFolder() const;
    void warnUnusable(const QString &key, const QString &reason) const;
    void warnUnprotected(const QString &reason);
    QCoro::Task<void> writeMarker(const QString &marker);

    std::unique_ptr<PreferenceFile> m_prefs;
    QString m_galleryDir;
    std::optional<QString> m_privateKey;
    bool m_warnedUnprotected = false;
    mutable QSet<QString> m_warnedKeys;
};

template <typename Stored> std::optional<Stored> PreferencesStore::readStored(const QString &key) const
{
    if constexpr (std::is_same_v<Stored, QString>)
        return readStoredText(key);
    else if constexpr (std::is_same_v<Stored, qint64>)
        return readStoredInteger(key);
    else {
        static_assert(std::is_same_v<Stored, bool>, "a setting is stored as a text, an integer or a flag");
        return readStoredFlag(key);
    }
}

template <typename T, typename Form, typename Check>
T PreferencesStore::read(const Setting<T, Form, Check> &setting) const
{
    const QString key = setting.key;
    const std::optional<typename Form::Stored> stored = readStored<typename Form::Stored>(key);
    if (!stored)
        return setting.absent();
    if (const std::optional<QString> problem = Check::problem(*stored)) {
        warnUnusable(key, *problem);
        return setting.absent();
    }
    if (std::optional<typename Form::Value> value = Form::fromStored(*stored))
        return T(std::move(*value));
    return setting.absent();
}

template <typename T, typename Form, typename Check>
void PreferencesStore::write(const Setting<T, Form, Check> &setting, const T &value)
{
    const QString key = setting.key;
    const typename Form::Value *given = presentValue(value);
    if (!given) {
        m_prefs->remove(key);
        return;
    }
    const typename Form::Stored stored = Form::toStored(*given);
    if (const std::optional<QString> problem = Check::problem(stored))
        throw PreferencesError(QStringLiteral("Cannot store \"%1\": %2").arg(key, *problem));
    writeStored(key, stored);
}
