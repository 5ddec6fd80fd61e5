#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>

#include "FileTree.h"

namespace {

const QString kAppId = QStringLiteral("org.orvanta.Orvanta");
const QList<int> kIconSizes { 16, 24, 32, 48, 64, 128, 256, 512 };

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end; standard output and error together, as a user would read them.
Run run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return { -1, QStringLiteral("%1 did not end: %2").arg(program, process.errorString()) };
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

// The keys of a desktop entry's [Desktop Entry] group, their values still escaped.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'['))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1));
    }
    return keys;
}

// An Exec value as a launcher reads it: the key file's escapes first, then the arguments, each
// bare or in double quotes (inside which a backslash takes the next character as it is); "%%" is
// a percent sign. Field codes are kept as they stand, so a test sees them.
QStringList execArguments(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == u's' ? QChar(u' ')
            : next == u'n'   ? QChar(u'\n')
            : next == u't'   ? QChar(u'\t')
            : next == u'r'   ? QChar(u'\r')
                             : next;
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'%' && i + 1 < text.size() && text[i + 1] == u'%') {
            current += c;
            ++i;
        } else {
            current += c;
        }
        inArgument = true;
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

// What the AppStream file says of itself, read element by element.
struct Metainfo
{
    QString id;
    QString launchable;
    QString binary;
    QStringList releases;
    QList<QUrl> screenshots;
};

Metainfo readMetainfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Metainfo info;
    QXmlStreamReader xml(&file);
    QStringList open;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::EndElement) {
            open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        open << xml.name().toString();
        const QString where = open.join(u'/');
        if (where == QStringLiteral("component/id"))
            info.id = xml.readElementText();
        else if (where == QStringLiteral("component/launchable"))
            info.launchable = xml.readElementText();
        else if (where == QStringLiteral("component/provides/binary"))
            info.binary = xml.readElementText();
        else if (where == QStringLiteral("component/releases/release"))
            info.releases << xml.attributes().value(QStringLiteral("version")).toString();
        else if (where == QStringLiteral("component/screenshots/screenshot/image"))
            info.screenshots << QUrl(xml.readElementText());
        else
            continue;
        // readElementText consumed the end of the element.
        if (xml.isEndElement())
            open.removeLast();
    }
    return info;
}

// The files an install puts under its prefix, relative to it.
QStringList installedFiles()
{
    QStringList files { QStringLiteral("bin/orvanta"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId) };
    for (const int size : kIconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    files.sort();
    return files;
}

} // namespace

// `cmake --install` of this build into two staging folders: prefix /usr under a DESTDIR, as a
// package build does, and a prefix with a blank in its path without one. What a desktop reads
// from there is checked with its own validators, and the installed program is started.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_stage;
    QString m_otherPrefix;

    static QString sourceDir() { return qEnvironmentVariable("ORVANTA_SOURCE_DIR"); }

    static Run install(const QString &prefix, const QString &destdir)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DESTDIR"));
        if (!destdir.isEmpty())
            environment.insert(QStringLiteral("DESTDIR"), destdir);
        return run(QStringLiteral(ORVANTA_CMAKE),
            { QStringLiteral("--install"), QStringLiteral(ORVANTA_BUILD_DIR), QStringLiteral("--prefix"),
                prefix },
            environment);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_stage = m_dir.path() + QStringLiteral("/stage");
        m_otherPrefix = m_dir.path() + QStringLiteral("/my apps");
        const Run staged = install(QStringLiteral("/usr"), m_stage);
        QVERIFY2(staged.exitCode == 0, qPrintable(staged.output));
        const Run other = install(m_otherPrefix, {});
        QVERIFY2(other.exitCode == 0, qPrintable(other.output));
    }

    void installsTheDesktopFilesAndNothingElse_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("prefix /usr under DESTDIR") << m_stage << QStringLiteral("usr/");
        QTest::newRow("prefix with a blank") << m_otherPrefix << QString();
    }

    void installsTheDesktopFilesAndNothingElse()
    {
        QFETCH(QString, root);
        QFETCH(QString, prefix);
        QStringList expected;
        for (const QString &file : installedFiles())
            expected << prefix + file;
        QCOMPARE(filesBelow(root), expected);
        const QString executable = root + u'/' + prefix + QStringLiteral("bin/orvanta");
        QVERIFY(QFileInfo(executable).isExecutable());
        // A search path of its own would load libraries from beside the installed executable.
        const Run dynamic = run(QStringLiteral("readelf"), { QStringLiteral("--dynamic"), executable });
        QCOMPARE(dynamic.exitCode, 0);
        static const QRegularExpression searchPath(QStringLiteral(R"(\((RPATH|RUNPATH)\))"));
        QVERIFY2(!searchPath.match(dynamic.output).hasMatch(), qPrintable(dynamic.output));
    }

    void iconsAreRenderedAtTheirSizes_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : kIconSizes)
            QTest::addRow("%d px", size) << size;
    }

    void iconsAreRenderedAtTheirSizes()
    {
        QFETCH(int, size);
        const QString path
            = m_stage + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
        QImage icon;
        QVERIFY(icon.load(path, "PNG"));
        QCOMPARE(icon.size(), QSize(size, size));
        // The tile fills the middle; an empty render would leave it transparent.
        QCOMPARE(icon.pixelColor(size / 2, size / 2).alpha(), 255);
    }

    void launcherIsValidAndNamesTheInstalledProgram_data()
    {
        QTest::addColumn<QString>("prefixPath");
        QTest::addColumn<QString>("executable");
        QTest::newRow("prefix /usr under DESTDIR")
            << m_stage + QStringLiteral("/usr") << QStringLiteral("/usr/bin/orvanta");
        QTest::newRow("prefix with a blank")
            << m_otherPrefix << m_otherPrefix + QStringLiteral("/bin/orvanta");
    }

    void launcherIsValidAndNamesTheInstalledProgram()
    {
        QFETCH(QString, prefixPath);
        QFETCH(QString, executable);
        const QString path = prefixPath + QStringLiteral("/share/applications/%1.desktop").arg(kAppId);
        const Run validation = run(QStringLiteral("desktop-file-validate"), { path });
        // Hints and warnings count as well: a launcher a desktop has to guess at is not wanted.
        QVERIFY2(validation.exitCode == 0 && validation.output.isEmpty(), qPrintable(validation.output));

        const QMap<QString, QString> entry = desktopEntry(path);
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Orvanta"));
        // The launcher opens the window; only the autostart entry starts hidden in the tray.
        QCOMPARE(execArguments(entry.value(QStringLiteral("Exec"))), QStringList { executable });
        QCOMPARE(entry.value(QStringLiteral("Icon")), kAppId);
        QVERIFY(QFile::exists(
            prefixPath + QStringLiteral("/share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)));
        QVERIFY(!entry.value(QStringLiteral("Categories")).isEmpty());
    }

    void metadataIsValidAndMatchesTheInstall()
    {
        // The whole tree, so the launcher and the icon it names are checked with the metadata.
        // Screenshot addresses are not fetched: the pictures live in the repository.
        const Run validation = run(QStringLiteral("appstreamcli"),
            { QStringLiteral("validate-tree"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
                m_stage });
        QVERIFY2(validation.exitCode == 0, qPrintable(validation.output));
        static const QRegularExpression problem(
            QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
        QVERIFY2(!problem.match(validation.output).hasMatch(), qPrintable(validation.output));

        const Metainfo info
            = readMetainfo(m_stage + QStringLiteral("/usr/share/metainfo/%1.metainfo.xml").arg(kAppId));
        QCOMPARE(info.id, kAppId);
        QCOMPARE(info.launchable, kAppId + QStringLiteral(".desktop"));
        QVERIFY(QFile::exists(m_stage + QStringLiteral("/usr/share/applications/") + info.launchable));
        QCOMPARE(info.binary, QStringLiteral("orvanta"));
        // A new version needs its release entry, newest first.
        QVERIFY(!info.releases.isEmpty());
        QCOMPARE(info.releases.first(), QStringLiteral(ORVANTA_PROJECT_VERSION));

        // Each screenshot's address ends in its path in the repository.
        QVERIFY(!info.screenshots.isEmpty());
        for (const QUrl &url : info.screenshots) {
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            const qsizetype at = url.path().indexOf(QStringLiteral("/assets/screenshots/"));
            QVERIFY2(at >= 0, qPrintable(url.toString()));
            QImage picture;
            QVERIFY2(picture.load(sourceDir() + url.path().mid(at), "PNG"), qPrintable(url.toString()));
        }
    }

    // The package's list of run-time packages names every QML module the screens import: a new
    // import that is not there would leave an installed program without its screens.
    void packageDependsOnEveryImportedQmlModule()
    {
        const Run scan = run(QStringLiteral(ORVANTA_QMLIMPORTSCANNER),
            { QStringLiteral("-rootPath"), sourceDir() + QStringLiteral("/src/ui"),
                QStringLiteral("-importPath"), QStringLiteral(ORVANTA_QML_DIR) });
        QCOMPARE(scan.exitCode, 0);
        const QJsonArray imports = QJsonDocument::fromJson(scan.output.toUtf8()).array();
        QVERIFY2(!imports.isEmpty(), qPrintable(scan.output));

        QFile list(sourceDir() + QStringLiteral("/packaging/debian/runtime-depends"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QSet<QString> listed;
        for (const QByteArray &line : list.readAll().split('\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                listed.insert(QString::fromUtf8(line.trimmed()));
        }

        QStringList missing;
        for (const QJsonValue &import : imports) {
            // Modules without a path are this program's own (compiled in) or other platforms' styles.
            const QString module = import.toObject().value(QStringLiteral("path")).toString();
            if (module.isEmpty())
                continue;
            const Run owner = run(
                QStringLiteral("dpkg-query"), { QStringLiteral("-S"), module + QStringLiteral("/qmldir") });
            QVERIFY2(owner.exitCode == 0, qPrintable(owner.output));
            const QString package = owner.output.section(u':', 0, 0);
            if (!listed.contains(package))
                missing << QStringLiteral("%1 (%2)").arg(
                    package, import.toObject().value(QStringLiteral("name")).toString());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // The installed program starts from its staging folder with nothing of the build beside it,
    // and registers itself to start with the session by its own, installed path.
    void installedProgramStartsAndRegistersItsOwnPath()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        for (const char *name : { "data/Orvanta", "config", "cache", "runtime" })
            QVERIFY(QDir(home.path()).mkpath(QString::fromLatin1(name)));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile preferences(home.path() + QStringLiteral("/data/Orvanta/preferences.json"));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write(
            R"({"orvanta.version": 2, "orvanta.welcome_completed": true, "orvanta.autostart": true})");
        preferences.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
        const QString executable = m_stage + QStringLiteral("/usr/bin/orvanta");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        // Started from elsewhere, so nothing is found beside the build by chance.
        program.setWorkingDirectory(home.path());
        program.start(executable);
        QVERIFY(program.waitForStarted());

        QByteArray log;
        const QString entryPath = home.path() + QStringLiteral("/config/autostart/orvanta.desktop");
        const bool registered = QTest::qWaitFor(
            [&] {
                log += program.readAll();
                return (log.contains("Server started.") && QFile::exists(entryPath))
                    || program.state() == QProcess::NotRunning;
            },
            120000);
        QVERIFY2(registered && program.state() == QProcess::Running, log.constData());
        QCOMPARE(execArguments(desktopEntry(entryPath).value(QStringLiteral("Exec"))),
            QStringList({ executable, QStringLiteral("/startup") }));

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(180000), log.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
