#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QtTest>

#include "PrefsTestSupport.h"
#include "app/AppPreferences.h"
#include "core/settings/InitPreferences.h"
#include "core/settings/KeyProtection.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/security/SecurityLoader.h"

// A real Secret Service: a private session bus with its own gnome-keyring, unlocked with a known
// password, in a temporary home.
class TestKeychain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_keyringHome;
    QProcess m_bus;
    QProcess m_keyring;
    std::unique_ptr<IsolatedHome> m_home;

    std::shared_ptr<PreferencesStore> start() { return waitForTask(openAppPreferences()); }

    QString storedKey() const { return m_home->readPreferences().value("orvanta.key").toString(); }

    static bool keyMatchesCertificate(const QString &privateKey, const QString &certificate)
    {
        const QSslKey key(toPrivateKeyPem(privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
        const QSslCertificate cert(toCertificatePem(certificate).toLatin1(), QSsl::Pem);
        return !key.isNull() && !cert.isNull() && key.length() == cert.publicKey().length();
    }

private slots:
    void initTestCase()
    {
        const QString root = m_keyringHome.path();
        QDir(root).mkpath("home");
        QDir(root).mkpath("data");
        QDir(root).mkpath("runtime");
        QFile::setPermissions(
            root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root + "/home");
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        env.remove("DISPLAY");

        m_bus.setProcessEnvironment(env);
        m_bus.start("dbus-daemon", { "--session", "--nofork", "--print-address=1" });
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is missing");
        QTRY_VERIFY(m_bus.canReadLine());
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));

        m_keyring.setProcessEnvironment(env);
        m_keyring.start("gnome-keyring-daemon", { "--foreground", "--unlock", "--components=secrets" });
        QVERIFY2(m_keyring.waitForStarted(), "gnome-keyring-daemon is missing");
        m_keyring.write("orvanta-test-password");
        m_keyring.closeWriteChannel();

        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered("org.freedesktop.secrets"), 15000);
    }

    void cleanupTestCase()
    {
        m_keyring.kill();
        m_keyring.waitForFinished();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void init() { m_home = std::make_unique<IsolatedHome>(); }

    void firstStartProtectsTheKey()
    {
        MessageRecorder recorder("Init");
        const std::shared_ptr<PreferencesStore> store = start();
        const QString stored = storedKey();
        QVERIFY2(KeyProtection::isProtectedForm(stored), qPrintable(stored));
        QCOMPARE(recorder.warnings(), QStringList());

        const StoredSecurityContext context = loadStoredSecurityContext(*store);
        QVERIFY(keyMatchesCertificate(context.privateKey, context.certificate));
        QCOMPARE(waitForTask(KeyProtection::unprotect(stored)), context.privateKey);
        // The key itself appears nowhere in the file.
        QFile file(m_home->preferencesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(context.privateKey.left(64).toLatin1()));
    }

    void laterStartReadsTheProtectedKey()
    {
        const StoredSecurityContext first = loadStoredSecurityContext(*start());
        const QJsonObject onDisk = m_home->readPreferences();
        const StoredSecurityContext second = loadStoredSecurityContext(*start());
        QCOMPARE(second, first);
        QCOMPARE(m_home->readPreferences(), onDisk);
    }

    void plainKeyIsProtectedAtStart()
    {
        // Left by a start that found no Secret Service.
        const StoredSecurityContext identity = createStoredSecurityContext();
        m_home->writePreferences({ { "version", 2 }, { "key", identity.privateKey },
            { "cert", identity.certificate }, { "fingerprint", identity.certificateHash } });
        MessageRecorder recorder("Init");
        const std::shared_ptr<PreferencesStore> store = start();
        QVERIFY(KeyProtection::isProtectedForm(storedKey()));
        QCOMPARE(loadStoredSecurityContext(*store), identity);
        QCOMPARE(recorder.warnings(), QStringList());
        QCOMPARE(loadStoredSecurityContext(*start()), identity);
    }

    void secretGoneFromTheServiceGivesANewIdentity()
    {
        const StoredSecurityContext first = loadStoredSecurityContext(*start());
        waitForTask(KeyProtection::forget(storedKey()));

        MessageRecorder recorder("Init");
        const StoredSecurityContext second = loadStoredSecurityContext(*start());
        QVERIFY(second.certificateHash != first.certificateHash);
        QVERIFY(keyMatchesCertificate(second.privateKey, second.certificate));
        QCOMPARE(recorder.warnings().size(), 1);
        QVERIFY(recorder.warnings().first().contains("no longer holds"));
    }

    void resetRemovesTheSecret()
    {
        const std::shared_ptr<PreferencesStore> store = start();
        const QString marker = storedKey();
        waitForTask(store->reset());
        try {
            waitForTask(KeyProtection::unprotect(marker));
            QFAIL("the secret is still there");
        } catch (const KeyProtectionError &error) {
            QVERIFY(error.entryMissing());
        }
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_prefs_keychain.moc"
