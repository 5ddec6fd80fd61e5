#include "core/platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads an Exec value back the way launchers do: the key file's escapes first, then the quoting of
// arguments, then "%%". Returns the arguments.
QStringList parseExec(const QString &value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u'n' ? QChar(u'\n')
                : next == u't'        ? QChar(u'\t')
                : next == u'r'        ? QChar(u'\r')
                : next == u's'        ? QChar(u' ')
                                      : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            inQuotes = started = true;
        } else if (c == u' ') {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        args << current;
    for (QString &arg : args)
        arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

QString execLine(const QString &entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

} // namespace

class TestAutoStart : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // A config folder with a blank and a quote in its path, as users' home folders may have.
        m_configHome = m_dir->path() + QStringLiteral("/my \"config\" home");
        qputenv("XDG_CONFIG_HOME", m_configHome.toUtf8());
        qputenv("HOME", m_dir->path().toUtf8());
    }

    void entryFollowsXdgConfigHome()
    {
        QCOMPARE(AutoStart::entryPath(), m_configHome + QStringLiteral("/autostart/orvanta.desktop"));
        // A relative value is not a valid base directory: the default under HOME applies.
        qputenv("XDG_CONFIG_HOME", "relative/config");
        QCOMPARE(
            AutoStart::entryPath(), m_dir->path() + QStringLiteral("/.config/autostart/orvanta.desktop"));
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(
            AutoStart::entryPath(), m_dir->path() + QStringLiteral("/.config/autostart/orvanta.desktop"));
    }

    void execNamesTheExecutableAndStartup_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/orvanta");
        QTest::newRow("blanks") << QStringLiteral("/opt/my apps/Orvanta App/orvanta");
        QTest::newRow("quotes") << QStringLiteral("/home/a \"b\"/it's/orvanta");
        QTest::newRow("shell characters") << QStringLiteral("/tmp/$HOME/`id`/a;b|c&d/orvanta");
        QTest::newRow("backslashes") << QStringLiteral("/tmp/back\\slash\\\\double/orvanta");
        QTest::newRow("percent") << QStringLiteral("/tmp/100% sure/%f %u/orvanta");
        QTest::newRow("control characters") << QStringLiteral("/tmp/new\nline\ttab/orvanta");
        QTest::newRow("non-ASCII") << QStringLiteral("/home/zoë/Программы/オルバンタ");
    }

    void execNamesTheExecutableAndStartup()
    {
        QFETCH(QString, executable);
        QVERIFY(AutoStart(executable).setAutoStart(true));
        const QString exec = execLine(AutoStart::entryPath());
        QVERIFY(!exec.contains(u'\n'));
        QCOMPARE(parseExec(exec), QStringList({ executable, QStringLiteral("/startup") }));
    }

    void execOfASimplePathIsQuoted()
    {
        QCOMPARE(AutoStart::execValue(QStringLiteral("/usr/bin/orvanta")),
            QStringLiteral("\"/usr/bin/orvanta\" /startup"));
        QCOMPARE(AutoStart::execValue(QStringLiteral("/a\"b$c`d\\e")),
            QStringLiteral("\"/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\" /startup"));
    }

    void entryIsACompleteDesktopEntry()
    {
        QVERIFY(AutoStart(QStringLiteral("/usr/bin/orvanta")).setAutoStart(true));
        QFile file(AutoStart::entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=Orvanta"));
        QVERIFY(lines.contains("Exec=\"/usr/bin/orvanta\" /startup"));
    }

    void entryNamingAnotherExecutableIsRewritten()
    {
        QVERIFY(AutoStart(QStringLiteral("/old/place/orvanta")).setAutoStart(true));
        QVERIFY(AutoStart(QStringLiteral("/new place/orvanta")).setAutoStart(true));
        QCOMPARE(parseExec(execLine(AutoStart::entryPath())).value(0), QStringLiteral("/new place/orvanta"));
    }

    void foreignContentIsReplaced()
    {
        QVERIFY(QDir().mkpath(m_configHome + QStringLiteral("/autostart")));
        QFile file(AutoStart::entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=/bin/something-else\nHidden=true\n");
        file.close();
        const AutoStart autoStart(QStringLiteral("/usr/bin/orvanta"));
        QVERIFY(autoStart.setAutoStart(true));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), autoStart.entryContents());
    }

    void entryAsWantedIsNotWritten()
    {
        const AutoStart autoStart(QStringLiteral("/usr/bin/orvanta"));
        QVERIFY(autoStart.setAutoStart(true));
        const QString path = AutoStart::entryPath();
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(autoStart.setAutoStart(true));
        QCOMPARE(QFileInfo(path).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }

    void disablingRemovesTheEntry()
    {
        const AutoStart autoStart(QStringLiteral("/usr/bin/orvanta"));
        QVERIFY(autoStart.setAutoStart(true));
        QVERIFY(QFile::exists(AutoStart::entryPath()));
        QVERIFY(autoStart.setAutoStart(false));
        QVERIFY(!QFile::exists(AutoStart::entryPath()));
        // Nothing there is what was wanted.
        QVERIFY(autoStart.setAutoStart(false));
        // Off and on again writes the entry for the current executable.
        QVERIFY(AutoStart(QStringLiteral("/current/orvanta")).setAutoStart(true));
        QCOMPARE(parseExec(execLine(AutoStart::entryPath())).value(0), QStringLiteral("/current/orvanta"));
    }

    void defaultExecutableIsTheRunningOne()
    {
        QVERIFY(setAutoStart(true));
        QCOMPARE(
            parseExec(execLine(AutoStart::entryPath())).value(0), QCoreApplication::applicationFilePath());
        QVERIFY(setAutoStart(false));
    }

    void failuresAnswerFalse()
    {
        // The config folder is a file: the autostart folder cannot be made.
        QFile blocker(m_configHome);
        QVERIFY(QDir().mkpath(m_dir->path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to save auto start entry: ")));
        QVERIFY(!AutoStart(QStringLiteral("/usr/bin/orvanta")).setAutoStart(true));
        QVERIFY(QFile::remove(m_configHome));

        // The entry's place holds a folder that is not empty: it can be neither written nor removed.
        QVERIFY(QDir().mkpath(AutoStart::entryPath() + QStringLiteral("/inside")));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to save auto start entry: ")));
        QVERIFY(!AutoStart(QStringLiteral("/usr/bin/orvanta")).setAutoStart(true));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to save auto start entry: ")));
        QVERIFY(!AutoStart(QStringLiteral("/usr/bin/orvanta")).setAutoStart(false));
    }

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_configHome;
};

QTEST_GUILESS_MAIN(TestAutoStart)
#include "tst_ui_autostart.moc"
