#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real executable under Xvfb, in a network namespace of its own, with a fresh home folder per
// start: the window it maps, the lines it logs, how it ends.
class TestShellSystem : public QObject
{
    Q_OBJECT

    struct Window
    {
        QString id;
        QRect geometry;
        bool viewable = false;
    };

    std::unique_ptr<QTemporaryDir> m_home;

    QString dataDir() const { return m_home->path() + QStringLiteral("/data/Orvanta"); }
    QString preferencesFile() const { return dataDir() + QStringLiteral("/preferences.json"); }

    void writePreferences(const QJsonObject &unprefixed)
    {
        QDir().mkpath(dataDir());
        QJsonObject values;
        for (auto it = unprefixed.begin(); it != unprefixed.end(); ++it)
            values.insert(QStringLiteral("orvanta.") + it.key(), it.value());
        QFile file(preferencesFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(values).toJson());
    }

    QJsonObject readPreferences() const
    {
        QFile file(preferencesFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = m_home->path();
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        // No session bus: the key stays in the file, and nothing waits for a bus to be launched.
        env.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + root + "/no-bus");
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Every start has an empty cache folder, so Mesa's shader cache only costs: its writer
        // thread, which closing the display waits for, has kept an end past a minute on a loaded
        // machine.
        env.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(ORVANTA_EXECUTABLE), arguments);
        if (!process->waitForStarted())
            return nullptr;
        return process;
    }

    // Reads what the process has printed so far into `log`.
    static void drain(QProcess &process, QByteArray &log) { log += process.readAll(); }

    // Generous limits for a busy machine: the program's own pace decides, these only bound it.
    static constexpr int kLineTimeoutMs = 60000;
    static constexpr int kWindowTimeoutMs = 20000;
    static constexpr int kEndTimeoutMs = 180000;
    // How long a second start may take to hand over to the running one and end.
    static constexpr int kSecondStartLimitMs = 5000;
    // How long a test goes on starting the program again until a start hands over.
    static constexpr int kHandOverTimeoutMs = 180000;

    bool waitForLine(
        QProcess &process, QByteArray &log, const QByteArray &text, int timeoutMs = kLineTimeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!log.contains(text)) {
            if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
            drain(process, log);
        }
        return true;
    }

    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(5000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The program's top-level windows (class "orvanta") titled "Orvanta".
    static QList<Window> programWindows()
    {
        QList<Window> windows;
        static const QRegularExpression line(QStringLiteral(
            R"((0x[0-9a-f]+) "Orvanta": \("orvanta" "Orvanta"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))"));
        const QString tree
            = run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
        for (auto it = line.globalMatch(tree); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            Window window;
            window.id = m.captured(1);
            window.geometry = QRect(
                m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            window.viewable = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window.id })
                                  .contains(QStringLiteral("Map State: IsViewable"));
            windows << window;
        }
        return windows;
    }

    // The frame brightness the window asks the window manager for.
    static QString frameVariant(const Window &window)
    {
        return run(QStringLiteral("xprop"),
            { QStringLiteral("-id"), window.id, QStringLiteral("_GTK_THEME_VARIANT") })
            .section(QLatin1Char('='), 1)
            .trimmed();
    }

    static QList<Window> viewableWindows()
    {
        QList<Window> viewable;
        for (const Window &window : programWindows()) {
            if (window.viewable)
                viewable << window;
        }
        return viewable;
    }

    // The info route of the server on this computer: its status and body (status 0: no answer).
    static std::pair<int, QJsonObject> askInfo(quint16 port = 49283)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/zunaro/remote/info").arg(port)));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(tls);
        request.setTransferTimeout(5000);
        QNetworkReply *reply = network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(6000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return { status, body };
    }

    // The time a start gives the single-instance check.
    static constexpr int kSingleInstanceLimitMs = 100;

    // Whether the running instance answers within `limitMs`.
    static bool answersWithin(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        return askInfo().first == 200 && clock.elapsed() <= limitMs;
    }

    static bool hasServerStartedLine(const QByteArray &log)
    {
        static const QRegularExpression line(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?    \[INFO\] \[Server\] )"
                           R"(Server started\. \(Port: 49283, HTTPS only\)$)"),
            QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(log)).hasMatch();
    }

    // Starts the program again (verbose) while an instance runs, and waits for the start to hand
    // over and end. The next start asks only briefly (kSingleInstanceLimitMs), so it is made once
    // the instance answers within that time; a busy machine may still miss it now and then, and
    // such a start says so and would come up on its own: it is ended and the start is made again,
    // for as long as kHandOverTimeoutMs. None if no start handed over. `log` holds the output of
    // the start that handed over, or else of the last one that missed.
    std::unique_ptr<QProcess> startHandingOver(qint64 &elapsedMs, QByteArray &log)
    {
        QElapsedTimer overall;
        overall.start();
        while (overall.elapsed() < kHandOverTimeoutMs) {
            if (!QTest::qWaitFor([] { return answersWithin(kSingleInstanceLimitMs); }, kLineTimeoutMs))
                return nullptr;
            QElapsedTimer clock;
            clock.start();
            auto next = start({ QStringLiteral("-v") });
            if (!next)
                return nullptr;
            log.clear();
            while (!log.contains("No other instance is running") && clock.elapsed() < kSecondStartLimitMs) {
                if (next->waitForFinished(50)) {
                    elapsedMs = clock.elapsed();
                    drain(*next, log);
                    return next;
                }
                drain(*next, log);
            }
            ::kill(pid_t(next->processId()), SIGKILL);
            next->waitForFinished();
            drain(*next, log);
        }
        return nullptr;
    }

    // SIGTERM ends the program by itself with code 0, at any point after it began.
    void terminate(QProcess &process, QByteArray &log)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(kEndTimeoutMs);
        drain(process, log);
        if (!ended) {
            // A failure message is cut short: the end of the log says where it stopped.
            qWarning().noquote() << "--- log (last lines):\n" << QString::fromUtf8(log.right(6000));
            QFAIL("still running three minutes after SIGTERM");
        }
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, log.constData());
        QCOMPARE(process.exitCode(), 0);
    }

    static bool hasFineLine(const QByteArray &log)
    {
        static const QRegularExpression fineLine(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?    \[FINE\] \[\w+\] )"),
            QRegularExpression::MultilineOption);
        return fineLine.match(QString::fromUtf8(log)).hasMatch();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        for (const char *name : { "home", "data", "config", "cache", "runtime" })
            QDir(m_home->path()).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(m_home->path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Past the welcome: these tests look at the window and the home page under it.
        writePreferences({ { "version", 2 }, { "welcome_completed", true } });
    }

    void cleanup() { m_home.reset(); }

    // A first start maps one window titled "Orvanta" at the default size, centred on the display;
    // SIGTERM ends it with code 0 and a complete preference file.
    void firstStart()
    {
        QByteArray log;
        auto process = start({ QStringLiteral("-v") });
        QVERIFY(process);
        QVERIFY2(waitForLine(*process, log, "Home start-up done"), log.constData());
        QList<Window> windows;
        QTRY_COMPARE_WITH_TIMEOUT((windows = viewableWindows()).size(), 1, kWindowTimeoutMs);
        QCOMPARE(windows.first().geometry, QRect(230, 46, 820, 708));
        QCOMPARE(frameVariant(windows.first()), QStringLiteral("\"light\""));
        QVERIFY2(hasServerStartedLine(log), log.constData());
        const auto [status, info] = askInfo();
        QCOMPARE(status, 200);

        terminate(*process, log);
        const QJsonObject stored = readPreferences();
        QCOMPARE(info.value("fingerprint").toString(), stored.value("orvanta.fingerprint").toString());
        QCOMPARE(stored.value("orvanta.version").toInt(), 2);
        QVERIFY(!stored.value("orvanta.fingerprint").toString().isEmpty());
        QCOMPARE(stored.value("orvanta.window_width").toDouble(), 820.0);
        QCOMPARE(stored.value("orvanta.window_pos_x").toDouble(), 230.0);
        QVERIFY(viewableWindows().isEmpty());
        QVERIFY(QFileInfo(dataDir() + QStringLiteral("/Gallery")).isDir());
        // The namespace has no interface to join: the listener and every announcement, the exit
        // one included, find none, and the log says so once.
        QCOMPARE(log.count("No network interfaces joined multicast group"), 1);
    }

    // "-v" adds FINE lines; without it there are none.
    void verboseOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fine");
        QTest::newRow("-v") << QStringList { "-v" } << true;
        QTest::newRow("--verbose") << QStringList { "x", "--verbose" } << true;
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("-V") << QStringList { "-V" } << false;
    }

    void verboseOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fine);
        QByteArray log;
        auto process = start(arguments);
        QVERIFY(process);
        // An INFO line, printed at either level.
        QVERIFY2(waitForLine(*process, log, "Server started"), log.constData());
        QTRY_VERIFY_WITH_TIMEOUT(!viewableWindows().isEmpty(), kWindowTimeoutMs);
        // The whole run, start-up and end included.
        terminate(*process, log);
        QVERIFY2(hasFineLine(log) == fine, log.constData());
        QCOMPARE(log.contains("Home start-up done"), fine);
    }

    // A SIGTERM while the program is still starting is answered once the start-up is done: the
    // program ends by itself with code 0, its files complete, instead of dying of the signal.
    void terminateDuringStartUp()
    {
        QByteArray log;
        auto process = start({ QStringLiteral("-v") });
        QVERIFY(process);
        // The first line comes from the start-up before the first frame.
        QVERIFY2(waitForLine(*process, log, "Preferences opened"), log.constData());
        QVERIFY(!log.contains("Home start-up done"));
        terminate(*process, log);
        const qsizetype done = log.indexOf("Home start-up done");
        const qsizetype terminating = log.indexOf("Terminating");
        QVERIFY2(done >= 0 && terminating > done, log.constData());
        QVERIFY(viewableWindows().isEmpty());
        const QJsonObject stored = readPreferences();
        QVERIFY(!stored.value("orvanta.fingerprint").toString().isEmpty());
        QCOMPARE(stored.value("orvanta.window_width").toDouble(), 820.0);
    }

    // Started as the session's autostart entry starts it: no window is mapped.
    void hiddenStart()
    {
        QByteArray log;
        auto process = start({ QStringLiteral("/startup"), QStringLiteral("-v") });
        QVERIFY(process);
        QVERIFY2(waitForLine(*process, log, "Home start-up done"), log.constData());
        // A shown window would have been mapped before the first frame, long before this line.
        QVERIFY(viewableWindows().isEmpty());
        QCOMPARE(process->state(), QProcess::Running);
        QVERIFY(hasServerStartedLine(log));
        QCOMPARE(askInfo().first, 200);
        terminate(*process, log);
    }

    // A second start asks the running one to show its window and ends at once with code 0,
    // without a server of its own; the hidden window of the first comes up.
    void secondStart()
    {
        QByteArray log;
        auto first = start({ QStringLiteral("/startup"), QStringLiteral("-v") });
        QVERIFY(first);
        QVERIFY2(waitForLine(*first, log, "Home start-up done"), log.constData());
        QVERIFY(viewableWindows().isEmpty());
        qint64 elapsed = 0;
        QByteArray secondLog;
        auto second = startHandingOver(elapsed, secondLog);
        QVERIFY2(second, secondLog.constData());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // Far less than a full start, which would also map a window and start a server.
        QVERIFY2(elapsed < kSecondStartLimitMs, qPrintable(QString::number(elapsed)));
        QVERIFY2(!secondLog.contains("Server started"), secondLog.constData());
        QVERIFY(secondLog.contains("Another instance is running"));

        QList<Window> windows;
        QTRY_COMPARE_WITH_TIMEOUT((windows = viewableWindows()).size(), 1, kWindowTimeoutMs);
        QCOMPARE(first->state(), QProcess::Running);

        // Again while the window is shown: still one window. Showing it for the first time keeps
        // the running instance busy for a while; the next start asks only briefly, so it goes
        // once the instance answers within that time again.
        QByteArray thirdLog;
        auto third = startHandingOver(elapsed, thirdLog);
        QVERIFY2(third, thirdLog.constData());
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(viewableWindows().size(), 1);
        terminate(*first, log);
    }

    // Something holds the port, takes the connection and never answers: a program that listens
    // and stays silent, or a first instance that is frozen. The start does not wait for it beyond
    // its limit and comes up whole, with the window and the tray, without a server of its own.
    void portHeldBySomethingSilent_data()
    {
        QTest::addColumn<bool>("frozenInstance");
        QTest::newRow("silent listener") << false;
        QTest::newRow("frozen first instance") << true;
    }

    void portHeldBySomethingSilent()
    {
        QFETCH(bool, frozenInstance);
        QTcpServer silent;
        std::unique_ptr<QProcess> first;
        QByteArray firstLog;
        if (frozenInstance) {
            first = start({ QStringLiteral("/startup"), QStringLiteral("-v") });
            QVERIFY(first);
            QVERIFY2(waitForLine(*first, firstLog, "Home start-up done"), firstLog.constData());
            ::kill(pid_t(first->processId()), SIGSTOP);
        } else {
            QVERIFY(silent.listen(QHostAddress::AnyIPv4, 49283));
        }

        QByteArray log;
        auto process = start({ QStringLiteral("-v") });
        QVERIFY(process);
        const bool done = waitForLine(*process, log, "Home start-up done");
        if (first) {
            ::kill(pid_t(first->processId()), SIGCONT);
            terminate(*first, firstLog);
        }
        QVERIFY2(done, log.constData());
        QVERIFY2(log.contains("No other instance is running"), log.constData());
        QVERIFY2(!log.contains("Failed to init tray"), log.constData());
        QVERIFY2(!hasServerStartedLine(log), log.constData());
        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows().size(), 1, 5000);
        terminate(*process, log);
    }

    // A saved position left of the displays is not used: the default size, centred. The stored
    // dark theme gives a dark frame on a light desktop.
    void positionOffTheDisplays()
    {
        writePreferences({ { "version", 2 }, { "welcome_completed", true }, { "theme_mode", "dark" },
            { "window_pos_x", -50 }, { "window_pos_y", 10 }, { "window_width", 500 },
            { "window_height", 560 } });
        QByteArray log;
        auto process = start({ QStringLiteral("-v") });
        QVERIFY(process);
        QVERIFY2(waitForLine(*process, log, "Home start-up done"), log.constData());
        QList<Window> windows;
        QTRY_COMPARE_WITH_TIMEOUT((windows = viewableWindows()).size(), 1, kWindowTimeoutMs);
        QCOMPARE(windows.first().geometry, QRect(230, 46, 820, 708));
        QCOMPARE(frameVariant(windows.first()), QStringLiteral("\"dark\""));
        terminate(*process, log);
    }

    // A saved place on the display comes back as it was.
    void savedBoundsRestored()
    {
        writePreferences({ { "version", 2 }, { "welcome_completed", true }, { "window_pos_x", 100 },
            { "window_pos_y", 60 }, { "window_width", 640 }, { "window_height", 600 } });
        QByteArray log;
        auto process = start({ QStringLiteral("-v") });
        QVERIFY(process);
        QVERIFY2(waitForLine(*process, log, "Home start-up done"), log.constData());
        QList<Window> windows;
        QTRY_COMPARE_WITH_TIMEOUT((windows = viewableWindows()).size(), 1, kWindowTimeoutMs);
        QCOMPARE(windows.first().geometry, QRect(100, 60, 640, 600));
        terminate(*process, log);
    }
};

QTEST_GUILESS_MAIN(TestShellSystem)
#include "tst_shell_system.moc"
