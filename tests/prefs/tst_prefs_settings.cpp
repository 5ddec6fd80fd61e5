#include <functional>

#include <QSignalSpy>
#include <QtTest>

#include "PrefsTestSupport.h"
#include "SettingSamples.h"
#include "core/settings/HiddenDeviceTypes.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/LocaleSettings.h"

namespace {

// Stored values that a check refuses.
template <typename Check> QList<qint64> refusedBy()
{
    if constexpr (std::is_same_v<Check, SettingCheck::PortNumber>)
        return { 0, -1, 65536 };
    else if constexpr (std::is_same_v<Check, SettingCheck::ArgbColor>)
        return { -1, 0x100000000LL };
    else
        return {};
}

template <typename Stored> QJsonValue::Type jsonTypeOf()
{
    if constexpr (std::is_same_v<Stored, QString>)
        return QJsonValue::String;
    else if constexpr (std::is_same_v<Stored, bool>)
        return QJsonValue::Bool;
    else
        return QJsonValue::Double;
}

} // namespace

using Setter = std::function<void(SettingsNotifier &)>;
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(SettingsStateChanges)

char *toString(const SettingsState &state)
{
    return qstrdup(qPrintable(state.toString()));
}

class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<IsolatedHome> m_home;

    std::shared_ptr<PreferencesStore> openStore() const
    {
        return std::make_shared<PreferencesStore>(std::make_unique<PreferenceFile>(m_home->preferencesFile()),
            m_home->appDir() + "/Gallery", std::nullopt);
    }

    QByteArray fileBytes() const
    {
        QFile file(m_home->preferencesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One line of the settings list: written through the holder, it reaches the file under its own
    // key and in its stored form, and the next start reads it back; none removes the key; a stored
    // value of another type, or one its check refuses, reads as the default and stays in the file;
    // writing a value its check refuses changes neither the file nor the state.
    template <typename S> void walkSetting(const S &setting)
    {
        using Value = typename S::Value;
        using Stored = typename S::StoredAs::Stored;
        const QString key = QStringLiteral("orvanta.") + setting.key;
        const Value sample = unlike(setting.absent());
        QVERIFY(sample != setting.absent());
        QCOMPARE(openStore()->read(setting), setting.absent());

        SettingsNotifier notifier(openStore());
        QSignalSpy changes(&notifier, &SettingsNotifier::stateChanged);
        notifier.set(setting, sample);
        QCOMPARE(notifier.state().*setting.field, sample);
        QCOMPARE(changes.size(), 1);
        const QJsonObject onDisk = m_home->readPreferences();
        QCOMPARE(onDisk.keys(), QStringList { key });
        QCOMPARE(onDisk.value(key).type(), jsonTypeOf<Stored>());

        SettingsState expected;
        expected.*setting.field = sample;
        QCOMPARE(readSettingsState(*openStore()), expected);

        if constexpr (mayHoldNone<Value>) {
            notifier.set(setting, Value());
            QVERIFY(!m_home->readPreferences().contains(key));
            QCOMPARE(openStore()->read(setting), std::nullopt);
        }

        // A stored value of another type than the setting's: no setting keeps a list.
        m_home->writePreferences({ { setting.key, QJsonArray { 1 } } });
        QByteArray before = fileBytes();
        {
            MessageRecorder recorder("Init");
            QCOMPARE(openStore()->read(setting), setting.absent());
            QCOMPARE(recorder.warnings().size(), 1);
        }
        QCOMPARE(fileBytes(), before);

        for (const qint64 refused : refusedBy<typename S::Check>()) {
            m_home->writePreferences({ { setting.key, refused } });
            before = fileBytes();
            MessageRecorder recorder("Init");
            QCOMPARE(openStore()->read(setting), setting.absent());
            QCOMPARE(recorder.warnings().size(), 1);
            QVERIFY(recorder.warnings().first().contains(QString::number(refused)));
            QCOMPARE(fileBytes(), before);

            // Where the value is its own stored form a program could try to write it.
            if constexpr (std::is_same_v<Value, qint64> || std::is_same_v<Value, std::optional<qint64>>) {
                m_home->writePreferences({});
                SettingsNotifier holder(openStore());
                holder.set(setting, sample);
                before = fileBytes();
                QSignalSpy refusedChanges(&holder, &SettingsNotifier::stateChanged);
                QVERIFY_THROWS_EXCEPTION(PreferencesError, holder.set(setting, Value(refused)));
                QCOMPARE(fileBytes(), before);
                QCOMPARE(holder.state().*setting.field, sample);
                QCOMPARE(refusedChanges.size(), 0);
            }
        }
    }

    // Makes the next write fail: a file stands where the store's folder should be.
    void blockWrites() const
    {
        QVERIFY(QDir(m_home->appDir()).removeRecursively());
        QFile blocker(m_home->appDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        QDir().mkpath(m_home->appDir());
    }

    void emptyStoreGivesTheDefaults()
    {
        const SettingsState state = readSettingsState(*openStore());
        QCOMPARE(state, SettingsState {});
        QCOMPARE(state.toString(),
            QStringLiteral("SettingsState(deviceName: My Device, port: 49283, multicastScan: true, "
                           "mdnsScan: true, multicastGroup: 224.0.0.192, multicastPort: null, "
                           "fullNetScan: true, scanIpRange: null, themeMode: ThemeMode.system, "
                           "primaryColor: null, locale: null, captureMode: 0, galleryZoom: 0, "
                           "autostart: true, closeToTray: true, saveRemoteCaptures: false, "
                           "previewCaptures: true, includeCursor: true, blockUnpaired: false, "
                           "hideUnpaired: false, hideDeviceTypes: 0)"));
    }

    void readsStoredValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<SettingsStateChanges>("expected");
        QTest::addColumn<bool>("warns");

        const QColor seed = QColor::fromRgb(184, 170, 46);
        // Valid values of every key.
        QTest::newRow("alias") << "alias" << QJsonValue("Desk")
                               << SettingsStateChanges { .deviceName = "Desk" } << false;
        QTest::newRow("port") << "port" << QJsonValue(5000) << SettingsStateChanges { .port = 5000 } << false;
        QTest::newRow("multicast_scan") << "multicast_scan" << QJsonValue(false)
                                        << SettingsStateChanges { .multicastScan = false } << false;
        QTest::newRow("mdns_scan") << "mdns_scan" << QJsonValue(false)
                                   << SettingsStateChanges { .mdnsScan = false } << false;
        QTest::newRow("multicast_group") << "multicast_group" << QJsonValue("239.1.2.3")
                                         << SettingsStateChanges { .multicastGroup = "239.1.2.3" } << false;
        QTest::newRow("multicast_port") << "multicast_port" << QJsonValue(53000)
                                        << SettingsStateChanges { .multicastPort = 53000 } << false;
        QTest::newRow("full_net_scan")
            << "full_net_scan" << QJsonValue(false) << SettingsStateChanges { .fullNetScan = false } << false;
        QTest::newRow("scan_ip_range") << "scan_ip_range" << QJsonValue("192.168.0.1-50")
                                       << SettingsStateChanges { .scanIpRange = "192.168.0.1-50" } << false;
        QTest::newRow("theme dark") << "theme_mode" << QJsonValue("dark")
                                    << SettingsStateChanges { .themeMode = ThemeMode::dark } << false;
        QTest::newRow("theme light") << "theme_mode" << QJsonValue("light")
                                     << SettingsStateChanges { .themeMode = ThemeMode::light } << false;
        QTest::newRow("primary_color") << "primary_color" << QJsonValue(4290292270LL)
                                       << SettingsStateChanges { .primaryColor = seed } << false;
        QTest::newRow("locale zh-Hant") << "locale" << QJsonValue("zh-Hant")
                                        << SettingsStateChanges { .locale = AppLocale::zhHant } << false;
        QTest::newRow("locale de") << "locale" << QJsonValue("de")
                                   << SettingsStateChanges { .locale = AppLocale::de } << false;
        QTest::newRow("capture_mode")
            << "capture_mode" << QJsonValue(1) << SettingsStateChanges { .captureMode = 1 } << false;
        QTest::newRow("gallery_zoom")
            << "gallery_zoom" << QJsonValue(1) << SettingsStateChanges { .galleryZoom = 1 } << false;
        QTest::newRow("autostart") << "autostart" << QJsonValue(false)
                                   << SettingsStateChanges { .autostart = false } << false;
        QTest::newRow("close_to_tray")
            << "close_to_tray" << QJsonValue(false) << SettingsStateChanges { .closeToTray = false } << false;
        QTest::newRow("save_remote_captures") << "save_remote_captures" << QJsonValue(true)
                                              << SettingsStateChanges { .saveRemoteCaptures = true } << false;
        QTest::newRow("preview_captures") << "preview_captures" << QJsonValue(false)
                                          << SettingsStateChanges { .previewCaptures = false } << false;
        QTest::newRow("include_cursor") << "include_cursor" << QJsonValue(false)
                                        << SettingsStateChanges { .includeCursor = false } << false;
        QTest::newRow("block_unpaired") << "block_unpaired" << QJsonValue(true)
                                        << SettingsStateChanges { .blockUnpaired = true } << false;
        QTest::newRow("hide_unpaired")
            << "hide_unpaired" << QJsonValue(true) << SettingsStateChanges { .hideUnpaired = true } << false;
        QTest::newRow("hide_device_types") << "hide_device_types" << QJsonValue(12)
                                           << SettingsStateChanges { .hideDeviceTypes = 12 } << false;

        // Texts that name no value: the default, silently, as for any unknown choice.
        QTest::newRow("theme capitalised")
            << "theme_mode" << QJsonValue("Dark") << SettingsStateChanges {} << false;
        QTest::newRow("theme empty") << "theme_mode" << QJsonValue("") << SettingsStateChanges {} << false;
        QTest::newRow("locale without texts")
            << "locale" << QJsonValue("zh") << SettingsStateChanges {} << false;

        // Unusable values: the default, with one WARNING naming the key.
        QTest::newRow("port as text") << "port" << QJsonValue("5000") << SettingsStateChanges {} << true;
        QTest::newRow("port above range") << "port" << QJsonValue(70000) << SettingsStateChanges {} << true;
        QTest::newRow("port zero") << "port" << QJsonValue(0) << SettingsStateChanges {} << true;
        QTest::newRow("port negative") << "port" << QJsonValue(-1) << SettingsStateChanges {} << true;
        QTest::newRow("port fraction") << "port" << QJsonValue(5000.5) << SettingsStateChanges {} << true;
        QTest::newRow("multicast_port above range")
            << "multicast_port" << QJsonValue(65536) << SettingsStateChanges {} << true;
        QTest::newRow("alias as number") << "alias" << QJsonValue(5) << SettingsStateChanges {} << true;
        QTest::newRow("flag as text")
            << "multicast_scan" << QJsonValue("no") << SettingsStateChanges {} << true;
        QTest::newRow("flag as number")
            << "block_unpaired" << QJsonValue(1) << SettingsStateChanges {} << true;
        QTest::newRow("colour as text")
            << "primary_color" << QJsonValue("#b8aa2e") << SettingsStateChanges {} << true;
        QTest::newRow("colour negative")
            << "primary_color" << QJsonValue(-1) << SettingsStateChanges {} << true;
        QTest::newRow("locale as number") << "locale" << QJsonValue(3) << SettingsStateChanges {} << true;
        QTest::newRow("mask as text")
            << "hide_device_types" << QJsonValue("12") << SettingsStateChanges {} << true;
        QTest::newRow("range as list")
            << "scan_ip_range" << QJsonValue(QJsonArray { "10.0.0.1-5" }) << SettingsStateChanges {} << true;
    }

    void readsStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(SettingsStateChanges, expected);
        QFETCH(bool, warns);

        m_home->writePreferences({ { key, stored } });
        MessageRecorder recorder("Init");
        const std::shared_ptr<PreferencesStore> store = openStore();
        QCOMPARE(readSettingsState(*store), SettingsState {}.copyWith(expected));
        readSettingsState(*store);
        if (warns) {
            QCOMPARE(recorder.warnings().size(), 1);
            QVERIFY(recorder.warnings().first().contains("\"" + key + "\""));
        } else {
            QCOMPARE(recorder.warnings(), QStringList());
        }
        // The stored value is left for the user as it was.
        QCOMPARE(m_home->readPreferences().value("orvanta." + key), stored);
    }

    void storedColourKeepsItsBytes()
    {
        m_home->writePreferences({ { "primary_color", 4290292270LL } });
        const QColor color = *readSettingsState(*openStore()).primaryColor;
        QCOMPARE(color.alpha(), 255);
        QCOMPARE(color.red(), 184);
        QCOMPARE(color.green(), 170);
        QCOMPARE(color.blue(), 46);
        QCOMPARE(color.greenF(), 170 / 255.0f);
    }

    void setters_data()
    {
        QTest::addColumn<QJsonObject>("initial");
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored"); // undefined: the key is removed
        QTest::addColumn<SettingsStateChanges>("expected");

        const QJsonObject none;
        QTest::newRow("setAlias") << none << Setter([](auto &n) { n.setAlias("Studio"); }) << "alias"
                                  << QJsonValue("Studio") << SettingsStateChanges { .deviceName = "Studio" };
        QTest::newRow("setPort") << none << Setter([](auto &n) { n.setPort(5000); }) << "port"
                                 << QJsonValue(5000) << SettingsStateChanges { .port = 5000 };
        QTest::newRow("setMulticastScan")
            << none << Setter([](auto &n) { n.setMulticastScan(false); }) << "multicast_scan"
            << QJsonValue(false) << SettingsStateChanges { .multicastScan = false };
        QTest::newRow("setMdnsScan") << none << Setter([](auto &n) { n.setMdnsScan(false); }) << "mdns_scan"
                                     << QJsonValue(false) << SettingsStateChanges { .mdnsScan = false };
        QTest::newRow("setMulticastGroup")
            << none << Setter([](auto &n) { n.setMulticastGroup("239.1.2.3"); }) << "multicast_group"
            << QJsonValue("239.1.2.3") << SettingsStateChanges { .multicastGroup = "239.1.2.3" };
        QTest::newRow("setMulticastPort")
            << none << Setter([](auto &n) { n.setMulticastPort(53000); }) << "multicast_port"
            << QJsonValue(53000) << SettingsStateChanges { .multicastPort = 53000 };
        QTest::newRow("setMulticastPort none")
            << QJsonObject { { "multicast_port", 53000 } }
            << Setter([](auto &n) { n.setMulticastPort(std::nullopt); }) << "multicast_port"
            << QJsonValue(QJsonValue::Undefined)
            << SettingsStateChanges { .multicastPort = std::optional<qint64>() };
        QTest::newRow("setFullNetScan")
            << none << Setter([](auto &n) { n.setFullNetScan(false); }) << "full_net_scan"
            << QJsonValue(false) << SettingsStateChanges { .fullNetScan = false };
        QTest::newRow("setScanIpRange")
            << none << Setter([](auto &n) { n.setScanIpRange("10.0.0.1-20"); }) << "scan_ip_range"
            << QJsonValue("10.0.0.1-20") << SettingsStateChanges { .scanIpRange = "10.0.0.1-20" };
        QTest::newRow("setScanIpRange none")
            << QJsonObject { { "scan_ip_range", "10.0.0.1-20" } }
            << Setter([](auto &n) { n.setScanIpRange(std::nullopt); }) << "scan_ip_range"
            << QJsonValue(QJsonValue::Undefined)
            << SettingsStateChanges { .scanIpRange = std::optional<QString>() };
        QTest::newRow("setThemeMode")
            << none << Setter([](auto &n) { n.setThemeMode(ThemeMode::dark); }) << "theme_mode"
            << QJsonValue("dark") << SettingsStateChanges { .themeMode = ThemeMode::dark };
        QTest::newRow("setPrimaryColor")
            << none << Setter([](auto &n) { n.setPrimaryColor(QColor::fromRgb(184, 170, 46)); })
            << "primary_color" << QJsonValue(4290292270LL)
            << SettingsStateChanges { .primaryColor = QColor::fromRgb(184, 170, 46) };
        QTest::newRow("setPrimaryColor none")
            << QJsonObject { { "primary_color", 4290292270LL } }
            << Setter([](auto &n) { n.setPrimaryColor(std::nullopt); }) << "primary_color"
            << QJsonValue(QJsonValue::Undefined)
            << SettingsStateChanges { .primaryColor = std::optional<QColor>() };
        QTest::newRow("setCaptureMode")
            << none << Setter([](auto &n) { n.setCaptureMode(1); }) << "capture_mode" << QJsonValue(1)
            << SettingsStateChanges { .captureMode = 1 };
        QTest::newRow("setGalleryZoom")
            << none << Setter([](auto &n) { n.setGalleryZoom(1); }) << "gallery_zoom" << QJsonValue(1)
            << SettingsStateChanges { .galleryZoom = 1 };
        QTest::newRow("setAutostart") << none << Setter([](auto &n) { n.setAutostart(false); }) << "autostart"
                                      << QJsonValue(false) << SettingsStateChanges { .autostart = false };
        QTest::newRow("setCloseToTray")
            << none << Setter([](auto &n) { n.setCloseToTray(false); }) << "close_to_tray"
            << QJsonValue(false) << SettingsStateChanges { .closeToTray = false };
        QTest::newRow("setSaveRemoteCaptures")
            << none << Setter([](auto &n) { n.setSaveRemoteCaptures(true); }) << "save_remote_captures"
            << QJsonValue(true) << SettingsStateChanges { .saveRemoteCaptures = true };
        QTest::newRow("setPreviewCaptures")
            << none << Setter([](auto &n) { n.setPreviewCaptures(false); }) << "preview_captures"
            << QJsonValue(false) << SettingsStateChanges { .previewCaptures = false };
        QTest::newRow("setIncludeCursor")
            << none << Setter([](auto &n) { n.setIncludeCursor(false); }) << "include_cursor"
            << QJsonValue(false) << SettingsStateChanges { .includeCursor = false };
        QTest::newRow("setBlockUnpaired")
            << none << Setter([](auto &n) { n.setBlockUnpaired(true); }) << "block_unpaired"
            << QJsonValue(true) << SettingsStateChanges { .blockUnpaired = true };
        QTest::newRow("setHideUnpaired")
            << none << Setter([](auto &n) { n.setHideUnpaired(true); }) << "hide_unpaired" << QJsonValue(true)
            << SettingsStateChanges { .hideUnpaired = true };
        QTest::newRow("setHideDeviceTypes mac windows") << none << Setter([](auto &n) {
            n.setHideDeviceTypes({ DeviceType::mac, DeviceType::windows });
        }) << "hide_device_types" << QJsonValue(12) << SettingsStateChanges { .hideDeviceTypes = 12 };
        QTest::newRow("setHideDeviceTypes thisDevice")
            << none << Setter([](auto &n) { n.setHideDeviceTypes({ DeviceType::thisDevice }); })
            << "hide_device_types" << QJsonValue(64) << SettingsStateChanges { .hideDeviceTypes = 64 };
        QTest::newRow("setHideDeviceTypes repeated") << none << Setter([](auto &n) {
            n.setHideDeviceTypes({ DeviceType::mac, DeviceType::mac });
        }) << "hide_device_types" << QJsonValue(4) << SettingsStateChanges { .hideDeviceTypes = 4 };
        QTest::newRow("setHideDeviceTypes empty")
            << QJsonObject { { "hide_device_types", 12 } }
            << Setter([](auto &n) { n.setHideDeviceTypes({}); }) << "hide_device_types" << QJsonValue(0)
            << SettingsStateChanges { .hideDeviceTypes = 0 };
    }

    void setters()
    {
        QFETCH(QJsonObject, initial);
        QFETCH(Setter, setter);
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(SettingsStateChanges, expected);

        m_home->writePreferences(initial);
        SettingsNotifier notifier(openStore());
        const SettingsState before = notifier.state();
        QSignalSpy changes(&notifier, &SettingsNotifier::stateChanged);

        setter(notifier);

        QCOMPARE(m_home->readPreferences().value("orvanta." + key), stored);
        QCOMPARE(notifier.state(), before.copyWith(expected));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().value<SettingsState>(), notifier.state());
        // The next start reads what the setter left.
        QCOMPARE(readSettingsState(*openStore()), notifier.state());
    }

    void everySettingRoundTripsUnderItsKey_data()
    {
        QTest::addColumn<QString>("name");
        forEachSetting(
            [](const auto &setting) { QTest::newRow(setting.name) << QString::fromLatin1(setting.name); });
    }

    void everySettingRoundTripsUnderItsKey()
    {
        QFETCH(QString, name);
        bool found = false;
        forEachSetting([&](const auto &setting) {
            if (name != QLatin1StringView(setting.name))
                return;
            found = true;
            walkSetting(setting);
        });
        QVERIFY(found);
    }

    void everySettingHasAKeyOfItsOwn()
    {
        QStringList keys = { PreferencesStore::kVersion, PreferencesStore::kWelcomeCompleted,
            PreferencesStore::kKey, PreferencesStore::kCert, PreferencesStore::kFingerprint,
            PreferencesStore::kInstanceToken, PreferencesStore::kWindowPosX, PreferencesStore::kWindowPosY,
            PreferencesStore::kWindowWidth, PreferencesStore::kWindowHeight, PreferencesStore::kDevices,
            PreferencesStore::kGalleryItems };
        forEachSetting([&](const auto &setting) {
            QVERIFY2(!keys.contains(setting.key), setting.name);
            keys.append(setting.key);
        });
    }

    void sameValueStoresButDoesNotNotify()
    {
        SettingsNotifier notifier(openStore());
        QSignalSpy changes(&notifier, &SettingsNotifier::stateChanged);
        notifier.setPort(49283);
        QCOMPARE(m_home->readPreferences().value("orvanta.port"), QJsonValue(49283));
        QCOMPARE(changes.size(), 0);
    }

    void failedWriteKeepsTheState()
    {
        SettingsNotifier notifier(openStore());
        QSignalSpy changes(&notifier, &SettingsNotifier::stateChanged);
        blockWrites();
        QVERIFY_THROWS_EXCEPTION(PreferencesError, notifier.setPort(5000));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, notifier.setHideDeviceTypes({ DeviceType::mac }));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, notifier.setLocale(AppLocale::de));
        QCOMPARE(notifier.state(), SettingsState {});
        QCOMPARE(changes.size(), 0);
    }

    void languageIsSwitchedBeforeItIsStored()
    {
        LocaleSettings locales(
            LocaleSettings::Sources { .devicePreferredLocales = [] { return QStringList { "fr-FR" }; } });
        SettingsNotifier notifier(openStore(), localeSwitch(locales));
        QList<bool> storedWhenSwitched;
        connect(&locales, &LocaleSettings::currentTranslationsChanged, this,
            [&] { storedWhenSwitched.append(m_home->readPreferences().contains("orvanta.locale")); });

        notifier.setLocale(AppLocale::zhHans);
        QCOMPARE(locales.currentAppLocale(), AppLocale::zhHans);
        QVERIFY(!locales.followsDeviceLocale());
        QCOMPARE(notifier.state().locale, std::optional<AppLocale>(AppLocale::zhHans));
        QCOMPARE(m_home->readPreferences().value("orvanta.locale"), QJsonValue("zh-Hans"));

        notifier.setLocale(std::nullopt);
        QVERIFY(locales.followsDeviceLocale());
        QCOMPARE(locales.currentAppLocale(), AppLocale::fr);
        QCOMPARE(notifier.state().locale, std::nullopt);
        QVERIFY(!m_home->readPreferences().contains("orvanta.locale"));

        QCOMPARE(storedWhenSwitched, (QList<bool> { false, true }));
    }

    void failedLanguageWriteKeepsTheStateButNotTheTexts()
    {
        LocaleSettings locales;
        SettingsNotifier notifier(openStore(), localeSwitch(locales));
        blockWrites();
        QVERIFY_THROWS_EXCEPTION(PreferencesError, notifier.setLocale(AppLocale::de));
        // The texts already switched; the setting did not change.
        QCOMPARE(locales.currentAppLocale(), AppLocale::de);
        QCOMPARE(notifier.state().locale, std::nullopt);
    }

    void copyWithKeepsWhatIsNotNamed()
    {
        const SettingsState state = SettingsState {}.copyWith({ .deviceName = "Desk",
            .multicastPort = 53000,
            .primaryColor = QColor(Qt::red),
            .locale = AppLocale::de });
        QCOMPARE(state.copyWith({}), state);
        QCOMPARE(state.copyWith({ .deviceName = std::nullopt }).deviceName, QStringLiteral("Desk"));
        QCOMPARE(state.copyWith({ .locale = std::nullopt }).locale, std::optional<AppLocale>(AppLocale::de));
        QCOMPARE(state.copyWith({ .locale = std::optional<AppLocale>() }).locale, std::nullopt);
        QCOMPARE(state.copyWith({ .multicastPort = std::optional<qint64>() }).multicastPort, std::nullopt);
        QCOMPARE(state.copyWith({ .primaryColor = std::optional<QColor>() }).primaryColor, std::nullopt);
        const SettingsState changed = state.copyWith({ .port = 1234, .hideUnpaired = true });
        QCOMPARE(changed, state.copyWith({ .hideUnpaired = true }).copyWith({ .port = 1234 }));
        QVERIFY(changed != state);
    }

    void textFormNamesEnumsAndValues()
    {
        const SettingsState state = SettingsState {}.copyWith({ .deviceName = "Desk",
            .multicastPort = 53000,
            .scanIpRange = "10.0.0.1-9",
            .themeMode = ThemeMode::dark,
            .primaryColor = colorFromArgb(4290292270LL),
            .locale = AppLocale::zhHant,
            .hideDeviceTypes = 12 });
        QCOMPARE(state.toString(),
            QStringLiteral("SettingsState(deviceName: Desk, port: 49283, multicastScan: true, "
                           "mdnsScan: true, multicastGroup: 224.0.0.192, multicastPort: 53000, "
                           "fullNetScan: true, scanIpRange: 10.0.0.1-9, themeMode: ThemeMode.dark, "
                           "primaryColor: Color(0xffb8aa2e), locale: AppLocale.zhHant, captureMode: 0, "
                           "galleryZoom: 0, autostart: true, closeToTray: true, saveRemoteCaptures: false, "
                           "previewCaptures: true, includeCursor: true, blockUnpaired: false, "
                           "hideUnpaired: false, hideDeviceTypes: 12)"));
    }

    void hashFollowsEquality()
    {
        const SettingsState a = SettingsState {}.copyWith({ .port = 1, .locale = AppLocale::de });
        const SettingsState b
            = SettingsState {}.copyWith({ .port = 1 }).copyWith({ .locale = AppLocale::de });
        QCOMPARE(qHash(a), qHash(b));
        QSet<SettingsState> set { a, b, SettingsState {} };
        QCOMPARE(set.size(), 2);
    }

    void maskListsTypesInEnumerationOrder()
    {
        QCOMPARE(hiddenDeviceTypes(12), (QList<DeviceType> { DeviceType::mac, DeviceType::windows }));
        QCOMPARE(hiddenDeviceTypes(64 | 1 | 128),
            (QList<DeviceType> { DeviceType::android, DeviceType::thisDevice }));
        QCOMPARE(hiddenDeviceTypesMask({ DeviceType::windows, DeviceType::mac }), 12);
    }

    void instanceTokenIsASettingWithAFixedDefault()
    {
        QCOMPARE(openStore()->instanceToken(), PreferencesStore::kDefaultInstanceToken);
        m_home->writePreferences({ { "instance_token", "my-own-token" } });
        QCOMPARE(openStore()->instanceToken(), QStringLiteral("my-own-token"));
        m_home->writePreferences({ { "instance_token", "" } });
        QCOMPARE(openStore()->instanceToken(), PreferencesStore::kDefaultInstanceToken);
    }

    void listsAndWindowValuesRoundTrip()
    {
        const std::shared_ptr<PreferencesStore> store = openStore();
        QCOMPARE(store->pairedDevices(), std::nullopt);
        store->setPairedDevices({ "{}", "{\"id\":\"a\"}" });
        store->setGalleryItems({});
        store->setWindowValue(PreferencesStore::kWindowWidth, 812.5);
        const std::shared_ptr<PreferencesStore> reopened = openStore();
        QCOMPARE(reopened->pairedDevices(), std::optional<QStringList>({ "{}", "{\"id\":\"a\"}" }));
        QCOMPARE(reopened->galleryItems(), std::optional<QStringList>(QStringList {}));
        QCOMPARE(reopened->windowValue(PreferencesStore::kWindowWidth), std::optional<double>(812.5));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_prefs_settings.moc"
