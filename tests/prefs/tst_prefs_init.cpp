#include <QCryptographicHash>
#include <QSslKey>
#include <QtTest>

#include "PrefsTestSupport.h"
#include "app/AppPreferences.h"
#include "core/platform/DeviceName.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/PreferencesError.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/security/SecurityLoader.h"
#include "protocol/security/SecurityNotifier.h"

// Runs without a Secret Service: the private key stays in the file (see tst_prefs_keychain for
// the protected path).
class TestInitPreferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<IsolatedHome> m_home;
    StoredSecurityContext m_identity;

    std::shared_ptr<PreferencesStore> start() { return waitForTask(openAppPreferences()); }

    QJsonObject identityJson() const
    {
        return { { "key", m_identity.privateKey }, { "cert", m_identity.certificate },
            { "fingerprint", m_identity.certificateHash } };
    }

private slots:
    void initTestCase() { m_identity = createStoredSecurityContext(); }
    void init() { m_home = std::make_unique<IsolatedHome>(); }

    void firstStartSetsUpTheStore()
    {
        MessageRecorder recorder("Init");
        const std::shared_ptr<PreferencesStore> store = start();

        QCOMPARE(unixMode(m_home->appDir()), 0700);
        QCOMPARE(unixMode(m_home->preferencesFile()), 0600);
        const QJsonObject onDisk = m_home->readPreferences();
        QCOMPARE(onDisk.value("orvanta.version").toInteger(), 2);
        QCOMPARE(onDisk.value("orvanta.welcome_completed"), QJsonValue(false));
        QCOMPARE(onDisk.value("orvanta.primary_color").toInteger(), 4290292270);
        QCOMPARE(onDisk.value("orvanta.alias").toString(), defaultDeviceName());
        QCOMPARE(onDisk.value("orvanta.alias").toString(), deviceNameOrFallback(QSysInfo::machineHostName()));

        const QString cert = onDisk.value("orvanta.cert").toString();
        const QString fingerprint = onDisk.value("orvanta.fingerprint").toString();
        const QByteArray der
            = QByteArray::fromBase64(cert.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(!der.isEmpty());
        QCOMPARE(fingerprint,
            QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex()));
        QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(fingerprint).hasMatch());

        // No Secret Service here: the key is plain in the file, and one WARNING says so.
        const QString key = onDisk.value("orvanta.key").toString();
        QCOMPARE(store->privateKey(), std::optional<QString>(key));
        QVERIFY(!QSslKey(toPrivateKeyPem(key).toLatin1(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey).isNull());
        QCOMPARE(recorder.warnings().size(), 1);
        QVERIFY(recorder.warnings().first().contains("plain form"));
        QVERIFY(recorder.warnings().first().contains(m_home->preferencesFile()));

        QCOMPARE(store->localeTag(), std::nullopt);
        QCOMPARE(store->galleryDir(), m_home->appDir() + "/Gallery");
        QVERIFY(QFileInfo(store->galleryDir()).isDir());
        QCOMPARE(store->welcomeCompleted(), false);
    }

    void secondStartKeepsEverything()
    {
        start();
        const QJsonObject first = m_home->readPreferences();
        MessageRecorder recorder("Init");
        const std::shared_ptr<PreferencesStore> store = start();
        QCOMPARE(m_home->readPreferences(), first);
        QCOMPARE(store->fingerprint(), std::optional<QString>(first.value("orvanta.fingerprint").toString()));
        // Still no Secret Service: the start says so again, once.
        QCOMPARE(recorder.warnings().size(), 1);
    }

    void migrates_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<bool>("welcomeCompleted");
        QTest::addColumn<qint64>("primaryColor"); // -1: absent
        QTest::addColumn<bool>("windowKept");

        const QJsonObject window { { "window_pos_x", 10.0 }, { "window_pos_y", 20.0 },
            { "window_width", 800.0 }, { "window_height", 600.0 } };
        auto with = [](QJsonObject object, const QJsonObject &more) {
            for (auto it = more.begin(); it != more.end(); ++it)
                object.insert(it.key(), it.value());
            return object;
        };

        QTest::newRow("absent version, colour stored")
            << with(window, { { "primary_color", 255 }, { "welcome_completed", true } }) << 2LL << false
            << 4290292270LL << true;
        QTest::newRow("version 1 with accent colour")
            << with(window, { { "version", 1 }, { "primary_color", 255 }, { "welcome_completed", true } })
            << 2LL << false << 4290292270LL << false;
        QTest::newRow("version 0") << with(window, { { "version", 0 } }) << 2LL << false << 4290292270LL
                                   << false;
        QTest::newRow("version 2 without welcome")
            << QJsonObject { { "version", 2 } } << 2LL << true << -1LL << true;
        QTest::newRow("version 2 with welcome false")
            << QJsonObject { { "version", 2 }, { "welcome_completed", false } } << 2LL << false << -1LL
            << true;
        QTest::newRow("version 2 keeps the colour choice")
            << with(window, { { "version", 2 }, { "primary_color", 255 }, { "welcome_completed", true } })
            << 2LL << true << 255LL << true;
        QTest::newRow("newer version") << QJsonObject { { "version", 3 } } << 3LL << true << -1LL << true;
    }

    void migrates()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(qint64, version);
        QFETCH(bool, welcomeCompleted);
        QFETCH(qint64, primaryColor);
        QFETCH(bool, windowKept);

        QJsonObject initial = identityJson();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            initial.insert(it.key(), it.value());
        m_home->writePreferences(initial);
        const std::shared_ptr<PreferencesStore> store = start();

        QCOMPARE(store->prefs().readInt("version"), std::optional<qint64>(version));
        QCOMPARE(store->welcomeCompleted(), welcomeCompleted);
        QCOMPARE(store->prefs().readInt("primary_color"),
            primaryColor < 0 ? std::nullopt : std::optional<qint64>(primaryColor));
        for (const char *key : { "window_pos_x", "window_pos_y", "window_width", "window_height" })
            QCOMPARE(store->prefs().contains(key), windowKept && stored.contains(key));
        // Migration never touches the identity.
        QCOMPARE(store->fingerprint(), std::optional<QString>(m_identity.certificateHash));
    }

    void keyMaterial_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("renewed");

        QTest::newRow("all three") << QStringList { "key", "cert", "fingerprint" } << false;
        QTest::newRow("no fingerprint") << QStringList { "key", "cert" } << true;
        QTest::newRow("no key") << QStringList { "cert", "fingerprint" } << true;
        QTest::newRow("no cert") << QStringList { "key", "fingerprint" } << true;
        QTest::newRow("none") << QStringList {} << true;
    }

    void keyMaterial()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, renewed);

        QJsonObject stored { { "version", 2 }, { "welcome_completed", true } };
        const QJsonObject identity = identityJson();
        for (const QString &key : present)
            stored.insert(key, identity.value(key));
        m_home->writePreferences(stored);
        const std::shared_ptr<PreferencesStore> store = start();

        const StoredSecurityContext loaded = loadStoredSecurityContext(*store);
        if (!renewed) {
            QCOMPARE(loaded, m_identity);
            return;
        }
        // All three are replaced together, also those that were present.
        QVERIFY(loaded.privateKey != m_identity.privateKey);
        QVERIFY(loaded.certificate != m_identity.certificate);
        QVERIFY(loaded.certificateHash != m_identity.certificateHash);
        QCOMPARE(certificateFingerprint(loaded.certificate), loaded.certificateHash);
        const QJsonObject onDisk = m_home->readPreferences();
        QCOMPARE(onDisk.value("orvanta.cert").toString(), loaded.certificate);
        QCOMPARE(onDisk.value("orvanta.fingerprint").toString(), loaded.certificateHash);
    }

    void mismatchedKeyMaterialIsUsedAsItIs()
    {
        QJsonObject stored = identityJson();
        stored.insert("fingerprint", QString(40, QLatin1Char('a')));
        stored.insert("version", 2);
        m_home->writePreferences(stored);
        const std::shared_ptr<PreferencesStore> store = start();
        QCOMPARE(store->fingerprint(), std::optional<QString>(QString(40, QLatin1Char('a'))));
        QCOMPARE(store->certificate(), std::optional<QString>(m_identity.certificate));
    }

    void deviceName_data()
    {
        QTest::addColumn<QJsonValue>("stored"); // undefined: absent
        QTest::addColumn<QString>("expected");

        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << defaultDeviceName();
        QTest::newRow("empty is kept") << QJsonValue("") << QString();
        QTest::newRow("chosen name") << QJsonValue("Studio") << QStringLiteral("Studio");
    }

    void deviceName()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, expected);
        QJsonObject initial = identityJson();
        initial.insert("version", 2);
        if (!stored.isUndefined())
            initial.insert("alias", stored);
        m_home->writePreferences(initial);
        QCOMPARE(start()->prefs().readString("alias"), std::optional<QString>(expected));
    }

    void unreadableStoreEndsTheStartAndIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated JSON") << json("{'orvanta.version': 2, 'orvanta.al");
        QTest::newRow("JSON array") << QByteArray("[1, 2]");
    }

    void unreadableStoreEndsTheStartAndIsLeftAlone()
    {
        QFETCH(QByteArray, content);
        m_home->writeRaw(content);
        try {
            start();
            QFAIL("the start went on");
        } catch (const PreferencesError &error) {
            const QString message = QString::fromStdString(error.what());
            QVERIFY2(message.contains("The preference store could not be initialised"), qPrintable(message));
            QVERIFY2(message.contains(m_home->preferencesFile()), qPrintable(message));
        }
        QFile file(m_home->preferencesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void wrongTypeUnderVersionEndsTheStart()
    {
        m_home->writePreferences({ { "version", "2" } });
        try {
            start();
            QFAIL("the start went on");
        } catch (const PreferenceTypeError &error) {
            QVERIFY(QString::fromStdString(error.what()).contains("orvanta.version"));
        }
        QCOMPARE(m_home->readPreferences(), QJsonObject({ { "orvanta.version", "2" } }));
    }

    void protectedKeyOutOfReachEndsTheStart()
    {
        // The key was protected in an earlier session; this one reaches no Secret Service. A new
        // identity would silently end every pairing, so the start stops and says why.
        QJsonObject stored = identityJson();
        stored.insert("key", "keychain:0b3c1f2e-5d6a-4b7c-8d9e-0f1a2b3c4d5e");
        stored.insert("version", 2);
        m_home->writePreferences(stored);
        const QJsonObject before = m_home->readPreferences();
        try {
            start();
            QFAIL("the start went on");
        } catch (const PreferencesError &error) {
            const QString message = QString::fromStdString(error.what());
            QVERIFY2(message.contains("The preference store could not be initialised"), qPrintable(message));
            QVERIFY2(message.contains("Secret Service"), qPrintable(message));
        }
        for (const char *key : { "orvanta.key", "orvanta.cert", "orvanta.fingerprint" })
            QCOMPARE(m_home->readPreferences().value(key), before.value(key));
    }

    void securityHolderLoadsTheStoredIdentity()
    {
        QJsonObject stored = identityJson();
        stored.insert("version", 2);
        m_home->writePreferences(stored);
        const std::shared_ptr<PreferencesStore> store = start();
        const SecurityNotifier holder(*store);
        QCOMPARE(holder.state(), m_identity);

        const PreferencesStore bare(
            std::make_unique<PreferenceFile>(m_home->root() + "/none.json"), QString(), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, loadStoredSecurityContext(bare));
    }

    void resetMakesTheNextStartAFirstStart()
    {
        std::shared_ptr<PreferencesStore> store = start();
        store->setWelcomeCompleted(true);
        QVERIFY(QDir().mkpath(store->galleryDir()));
        QFile picture(store->galleryDir() + "/a.png");
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        const QString oldFingerprint = *store->fingerprint();

        waitForTask(store->reset());
        QVERIFY(!QFileInfo::exists(store->galleryDir()));
        QCOMPARE(m_home->readPreferences(), QJsonObject());
        QVERIFY(!store->privateKey());
        QVERIFY(QFileInfo::exists(m_home->appDir()));

        store = start();
        QCOMPARE(store->welcomeCompleted(), false);
        QVERIFY(*store->fingerprint() != oldFingerprint);
    }
};

int main(int argc, char *argv[])
{
    // No Secret Service can be reached from this test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus");
    qunsetenv("DISPLAY");
    QCoreApplication app(argc, argv);
    TestInitPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prefs_init.moc"
