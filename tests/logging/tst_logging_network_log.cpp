#include <QtTest>

#include "StdoutCapture.h"
#include "core/logging/LogLevel.h"
#include "core/logging/LogPrinter.h"
#include "core/state/NetworkLog.h"
#include "core/state/NetworkLogNotifier.h"

class TestLoggingNetworkLog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_previous = installLogPrinter();
        setRootLogLevel(false);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }

    void keepsTheNewest300()
    {
        NetworkLogNotifier log;
        QSignalSpy changed(&log, &NetworkLogNotifier::changed);
        {
            StdoutCapture quiet;
            for (int i = 1; i <= 301; ++i)
                log.add(QStringLiteral("[UDP] line %1").arg(i));
        }
        QCOMPARE(changed.count(), 301);
        QCOMPARE(log.state().size(), 300);
        QCOMPARE(log.state().first().log, QStringLiteral("[UDP] line 2"));
        QCOMPARE(log.state().last().log, QStringLiteral("[UDP] line 301"));
        {
            StdoutCapture quiet;
            log.add(QStringLiteral("[UDP] line 302"));
        }
        QCOMPARE(log.state().size(), 300);
        QCOMPARE(log.state().first().log, QStringLiteral("[UDP] line 3"));
    }

    void clearThenAddGivesOneEntry()
    {
        NetworkLogNotifier log;
        StdoutCapture quiet;
        log.add(QStringLiteral("[TCP] a"));
        log.add(QStringLiteral("[TCP] b"));
        QSignalSpy changed(&log, &NetworkLogNotifier::changed);
        log.clear();
        QCOMPARE(changed.count(), 1);
        QVERIFY(log.state().isEmpty());
        log.clear(); // already empty: nothing changes, nobody is told
        QCOMPARE(changed.count(), 1);
        log.add(QStringLiteral("[TCP] c"));
        QCOMPARE(log.state().size(), 1);
        QCOMPARE(log.state().first().log, QStringLiteral("[TCP] c"));
    }

    void setStateKeepsTheNewest()
    {
        NetworkLogNotifier log;
        QList<LogEntry> entries;
        for (int i = 0; i < 305; ++i)
            entries.append(LogEntry { .timestamp = QDateTime::currentDateTime(), .log = QString::number(i) });
        log.setState(entries);
        QCOMPARE(log.state().size(), 300);
        QCOMPARE(log.state().first().log, QStringLiteral("5"));
    }

    void addLogsOnNetworkAndStampsLocalTime()
    {
        NetworkLogNotifier log;
        StdoutCapture capture;
        const QDateTime before = QDateTime::currentDateTime();
        log.add(QStringLiteral("[mDNS] Resolved Evil\nPC"));
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(QStringLiteral("   [INFO] [Network] [mDNS] Resolved Evil PC")),
            qPrintable(lines.first()));
        const LogEntry entry = log.state().first();
        QCOMPARE(entry.log, QStringLiteral("[mDNS] Resolved Evil PC"));
        QCOMPARE(entry.timestamp.timeSpec(), Qt::LocalTime);
        QVERIFY(entry.timestamp >= before && entry.timestamp <= QDateTime::currentDateTime());
    }

    void holderReadsTheProcessLogFromItsFirstLine()
    {
        StdoutCapture capture;
        // Nothing reads the log yet: the line is kept all the same.
        addNetworkLog(QStringLiteral("[Scan] before any holder"));
        {
            NetworkLogNotifier log(&processNetworkLog());
            QVERIFY(!log.state().isEmpty());
            QCOMPARE(log.state().last().log, QStringLiteral("[Scan] before any holder"));
            addNetworkLog(QStringLiteral("[Scan] Quick scan failed: timeout"));
            QCOMPARE(log.state().last().log, QStringLiteral("[Scan] Quick scan failed: timeout"));
            const qsizetype held = log.state().size();

            // From a worker thread the line is handed to the holder's thread.
            QThread *worker = QThread::create([] { addNetworkLog(QStringLiteral("[UDP] from a worker")); });
            worker->start();
            QVERIFY(worker->wait(5000));
            delete worker;
            QTRY_COMPARE(log.state().size(), held + 1);
            QCOMPARE(log.state().last().log, QStringLiteral("[UDP] from a worker"));

            // Clear empties the list; the lines after it still come, each once.
            log.clear();
            log.add(QStringLiteral("[TCP] after clear"));
            QCOMPARE(log.state().size(), 1);
            QCOMPARE(log.state().first().log, QStringLiteral("[TCP] after clear"));
        }
        // A later holder still finds every line, the oldest first.
        addNetworkLog(QStringLiteral("[Scan] after"));
        NetworkLogNotifier later(&processNetworkLog());
        QStringList held;
        for (const LogEntry &entry : later.state())
            held << entry.log;
        QCOMPARE(held.mid(held.size() - 5),
            QStringList({ "[Scan] before any holder", "[Scan] Quick scan failed: timeout",
                "[UDP] from a worker", "[TCP] after clear", "[Scan] after" }));
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].endsWith(QStringLiteral("[Network] [Scan] before any holder")));
        QVERIFY(lines[4].endsWith(QStringLiteral("[Network] [Scan] after")));
    }

    void processLogKeepsTheNewest300()
    {
        StdoutCapture quiet;
        for (int i = 1; i <= 310; ++i)
            addNetworkLog(QStringLiteral("[UDP] burst %1").arg(i));
        NetworkLogNotifier log(&processNetworkLog());
        QCOMPARE(log.state().size(), 300);
        QCOMPARE(log.state().first().log, QStringLiteral("[UDP] burst 11"));
        QCOMPARE(log.state().last().log, QStringLiteral("[UDP] burst 310"));
    }

private:
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(TestLoggingNetworkLog)
#include "tst_logging_network_log.moc"
