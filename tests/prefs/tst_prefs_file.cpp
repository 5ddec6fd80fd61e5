#include <QtTest>

#include <cerrno>

#include "FileSizeLimit.h"
#include "PrefsTestSupport.h"
#include "core/settings/PreferenceFile.h"

class TestPreferenceFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<IsolatedHome> m_home;

    QString path() const { return m_home->preferencesFile(); }

private slots:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        QDir().mkpath(m_home->appDir());
    }

    void valuesReachTheFileWithTheirTypesAndPrefix()
    {
        PreferenceFile prefs(path());
        prefs.writeString(QStringLiteral("alias"), QStringLiteral("Desk"));
        prefs.writeInt(QStringLiteral("primary_color"), 4290292270);
        prefs.writeBool(QStringLiteral("welcome_completed"), false);
        prefs.writeDouble(QStringLiteral("window_width"), 812.5);
        prefs.writeStringList(
            QStringLiteral("devices"), { QStringLiteral("{\"a\":1}"), QStringLiteral("x") });

        const QJsonObject onDisk = m_home->readPreferences();
        QCOMPARE(onDisk.value("orvanta.alias"), QJsonValue("Desk"));
        QCOMPARE(onDisk.value("orvanta.primary_color").toInteger(), 4290292270);
        QCOMPARE(onDisk.value("orvanta.welcome_completed"), QJsonValue(false));
        QCOMPARE(onDisk.value("orvanta.window_width").toDouble(), 812.5);
        QCOMPARE(onDisk.value("orvanta.devices").toArray().size(), 2);
        QCOMPARE(onDisk.size(), 5);

        const PreferenceFile reopened(path());
        QCOMPARE(reopened.readString("alias"), std::optional<QString>("Desk"));
        QCOMPARE(reopened.readInt("primary_color"), std::optional<qint64>(4290292270));
        QCOMPARE(reopened.readBool("welcome_completed"), std::optional<bool>(false));
        QCOMPARE(reopened.readDouble("window_width"), std::optional<double>(812.5));
        QCOMPARE(reopened.readStringList("devices"), std::optional<QStringList>({ "{\"a\":1}", "x" }));
        QVERIFY(!reopened.readString("absent"));
        QVERIFY(!reopened.contains("absent"));
    }

    void fileIsOwnerOnly()
    {
        PreferenceFile prefs(path());
        prefs.writeString("key", "secret");
        QCOMPARE(unixMode(path()), 0600);
        // A file that an older version left readable to others is tightened on the next write.
        QFile::setPermissions(
            path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        prefs.writeString("key", "other");
        QCOMPARE(unixMode(path()), 0600);
    }

    void wrongTypeIsATypeError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("read");

        QTest::newRow("text as integer") << json("{'orvanta.v': '2'}") << "int";
        QTest::newRow("fraction as integer") << json("{'orvanta.v': 2.5}") << "int";
        QTest::newRow("flag as integer") << json("{'orvanta.v': true}") << "int";
        QTest::newRow("number as text") << json("{'orvanta.v': 5}") << "string";
        QTest::newRow("null as text") << json("{'orvanta.v': null}") << "string";
        QTest::newRow("number as flag") << json("{'orvanta.v': 1}") << "bool";
        QTest::newRow("text as number") << json("{'orvanta.v': '1.5'}") << "double";
        QTest::newRow("text as list") << json("{'orvanta.v': 'a'}") << "list";
        QTest::newRow("list of numbers") << json("{'orvanta.v': ['a', 1]}") << "list";
    }

    void wrongTypeIsATypeError()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, read);
        m_home->writeRaw(json);
        const PreferenceFile prefs(path());
        QVERIFY(prefs.contains("v"));
        try {
            if (read == "int")
                prefs.readInt("v");
            else if (read == "string")
                prefs.readString("v");
            else if (read == "bool")
                prefs.readBool("v");
            else if (read == "double")
                prefs.readDouble("v");
            else
                prefs.readStringList("v");
            QFAIL("no type error");
        } catch (const PreferenceTypeError &error) {
            // The message names the key and the file, so the user can find and fix the value.
            QVERIFY(QString::fromStdString(error.what()).contains("orvanta.v"));
            QVERIFY(QString::fromStdString(error.what()).contains(path()));
        }
    }

    void integralNumberReadsAsInteger()
    {
        m_home->writeRaw(json("{'orvanta.port': 5000.0, 'orvanta.w': 800}"));
        const PreferenceFile prefs(path());
        QCOMPARE(prefs.readInt("port"), std::optional<qint64>(5000));
        QCOMPARE(prefs.readDouble("w"), std::optional<double>(800));
    }

    void unreadableFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << json("{'orvanta.alias': 'Des");
        QTest::newRow("not an object") << json("['orvanta.alias']");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3);
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableFileIsAnError()
    {
        QFETCH(QByteArray, content);
        m_home->writeRaw(content);
        try {
            PreferenceFile prefs(path());
            QFAIL("opened");
        } catch (const PreferencesError &error) {
            QVERIFY(QString::fromStdString(error.what()).contains(path()));
        }
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void folderInPlaceOfTheFileIsAnError()
    {
        QDir().mkpath(path());
        QVERIFY_THROWS_EXCEPTION(PreferencesError, PreferenceFile { path() });
    }

    void failedWriteReachesTheCallerAndChangesNothing()
    {
        PreferenceFile prefs(path());
        prefs.writeString("alias", "Before");
        // A file where the folder should be: no file can be written inside it.
        QVERIFY(QDir(m_home->appDir()).removeRecursively());
        QFile blocker(m_home->appDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QVERIFY_THROWS_EXCEPTION(PreferencesError, prefs.writeString("alias", "After"));
        QCOMPARE(prefs.readString("alias"), std::optional<QString>("Before"));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, prefs.remove("alias"));
        QVERIFY(prefs.contains("alias"));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, prefs.clear());
        QVERIFY(prefs.contains("alias"));
    }

    // A disk that fills up takes part of a write without an error. The write fails with the
    // system's reason and without the path (a peer may be told the text), and the last good file
    // stays byte for byte, so the next start still reads it.
    void writeCutShortKeepsTheLastGoodFile()
    {
        PreferenceFile prefs(path());
        // More than a write buffer holds, so the document reaches the system in one large write.
        prefs.writeString("gallery_items", QString(64 * 1024, QLatin1Char('g')));
        prefs.writeString("alias", "Before");
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        QString message;
        {
            const FileSizeLimit limit(8192);
            QVERIFY(limit.isSet());
            try {
                prefs.writeString("alias", "After");
            } catch (const PreferencesError &error) {
                message = QString::fromUtf8(error.what());
            }
        }
        QCOMPARE(message, "Could not save the preferences: " + qt_error_string(EFBIG));
        QCOMPARE(prefs.readString("alias"), std::optional<QString>("Before"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(
            QDir(m_home->appDir()).entryList(QDir::Files | QDir::Hidden), QStringList { "preferences.json" });
        QCOMPARE(PreferenceFile(path()).readString("alias"), std::optional<QString>("Before"));
    }

    void writesAreAtomic()
    {
        // No temporary file is left beside the store after a write.
        PreferenceFile prefs(path());
        for (int i = 0; i < 20; ++i)
            prefs.writeInt("n", i);
        QCOMPARE(
            QDir(m_home->appDir()).entryList(QDir::Files | QDir::Hidden), QStringList { "preferences.json" });
        QCOMPARE(PreferenceFile(path()).readInt("n"), std::optional<qint64>(19));
    }

    void clearKeepsOtherProgramsKeys()
    {
        m_home->writeRaw(json("{'orvanta.alias': 'Desk', 'orvanta.port': 1, 'other.key': 7}"));
        PreferenceFile prefs(path());
        prefs.clear();
        QVERIFY(!prefs.contains("alias"));
        QCOMPARE(m_home->readPreferences(), QJsonObject({ { "other.key", 7 } }));
    }

    void removeDropsTheKey()
    {
        PreferenceFile prefs(path());
        prefs.writeInt("multicast_port", 53000);
        prefs.remove("multicast_port");
        prefs.remove("never_written");
        QVERIFY(!PreferenceFile(path()).contains("multicast_port"));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceFile)
#include "tst_prefs_file.moc"
