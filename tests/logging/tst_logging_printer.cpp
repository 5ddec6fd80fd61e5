#include <QtTest>

#include "StdoutCapture.h"
#include "core/logging/LogLevel.h"
#include "core/logging/LogPrinter.h"
#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/records/Device.h"

Q_LOGGING_CATEGORY(lcQtInternal, "qt.network.ssl")

namespace {

// "2025-03-07 14:05:09.123" then one blank.
const QString kTime = QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");

int g_built = 0;
QString built(const char *text)
{
    ++g_built;
    return QString::fromLatin1(text);
}

} // namespace

class TestLoggingPrinter : public QObject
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

    void mainLineFormat()
    {
        StdoutCapture capture;
        qCInfo(lcServer, "Server stopped.");
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^") + kTime
                     + QStringLiteral(R"(   \[INFO\] \[Server\] Server stopped\.$)"))
                     .match(lines.first())
                     .hasMatch(),
            qPrintable(lines.first()));
        // The time is now, in local time.
        const QDateTime printed
            = QDateTime::fromString(lines.first().left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY(qAbs(printed.msecsTo(QDateTime::currentDateTime())) < 5000);
    }

    void formatWithAFixedTime_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fine") << int(QtDebugMsg) << "2025-03-07 14:05:09.123    [FINE] [NearbyDevices] m";
        QTest::newRow("info") << int(QtInfoMsg) << "2025-03-07 14:05:09.123    [INFO] [NearbyDevices] m";
        QTest::newRow("warning") << int(QtWarningMsg)
                                 << "2025-03-07 14:05:09.123 [WARNING] [NearbyDevices] m";
        QTest::newRow("severe") << int(QtCriticalMsg)
                                << "2025-03-07 14:05:09.123  [SEVERE] [NearbyDevices] m";
    }
    void formatWithAFixedTime()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        const QDateTime time(QDate(2025, 3, 7), QTime(14, 5, 9, 123), Qt::LocalTime);
        QCOMPARE(formatLogRecord(QtMsgType(type), "NearbyDevices", QStringLiteral("m"), time), expected);
    }

    void levelsPrintTheirNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("info") << int(QtInfoMsg) << "   [INFO] [Mdns] x";
        QTest::newRow("warning") << int(QtWarningMsg) << "[WARNING] [Mdns] x";
        QTest::newRow("critical") << int(QtCriticalMsg) << " [SEVERE] [Mdns] x";
    }
    void levelsPrintTheirNames()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        StdoutCapture capture;
        switch (QtMsgType(type)) {
        case QtInfoMsg:
            qCInfo(lcMdns, "x");
            break;
        case QtWarningMsg:
            qCWarning(lcMdns, "x");
            break;
        default:
            qCCritical(lcMdns, "x");
            break;
        }
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().mid(24), label);
    }

    void warningWithErrorAndStackPrintsThreeLines()
    {
        StdoutCapture capture;
        logWarning(lcMdns, QStringLiteral("Unexpected mDNS browse startup failure"),
            QStringLiteral("Avahi daemon not running"), QStringLiteral("#0 startBrowsing\n#1 main"));
        qCInfo(lcServer, "Server stopped.");
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].endsWith(QStringLiteral("[WARNING] [Mdns] Unexpected mDNS browse startup failure")));
        QCOMPARE(lines[1], QStringLiteral("Avahi daemon not running"));
        QCOMPARE(lines[2], QStringLiteral("#0 startBrowsing"));
        QCOMPARE(lines[3], QStringLiteral("#1 main"));
        QVERIFY(lines[4].endsWith(QStringLiteral("   [INFO] [Server] Server stopped.")));
    }

    void errorWithoutStackAndPlainWarning()
    {
        StdoutCapture capture;
        logWarning(lcTrayHelper, QStringLiteral("Failed to init tray"), std::runtime_error("no tray"));
        logInfo(lcNetworkInfo, QStringLiteral("Failed to get network interfaces"), QStringLiteral("denied"),
            QStringLiteral("#0 listNativeInterfaces"));
        qCWarning(lcInit, "plain");
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[0].endsWith(QStringLiteral("[WARNING] [TrayHelper] Failed to init tray")));
        QCOMPARE(lines[1], QStringLiteral("no tray"));
        QVERIFY(
            lines[2].endsWith(QStringLiteral("   [INFO] [NetworkInfo] Failed to get network interfaces")));
        QCOMPARE(lines[3], QStringLiteral("denied"));
        QCOMPARE(lines[4], QStringLiteral("#0 listNativeInterfaces"));
        QVERIFY(lines[5].endsWith(QStringLiteral("[WARNING] [Init] plain")));
    }

    void fineRecordsFollowTheRootLevel_data()
    {
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<int>("expectedLines");
        QTest::newRow("INFO") << false << 0;
        QTest::newRow("ALL") << true << 1;
    }
    void fineRecordsFollowTheRootLevel()
    {
        QFETCH(bool, verbose);
        QFETCH(int, expectedLines);
        setRootLogLevel(verbose);
        g_built = 0;
        StdoutCapture capture;
        qCDebug(lcNearbyDevices).noquote() << built("Checking 10.0.0.2");
        logWithError(QtDebugMsg, lcNearbyDevices, QStringLiteral("fine with error"), QStringLiteral("e"));
        const QStringList lines = capture.lines();
        // Below the level the record is not even built.
        QCOMPARE(g_built, expectedLines);
        QCOMPARE(lines.size(), expectedLines * 3);
        if (verbose) {
            QVERIFY(lines[0].endsWith(QStringLiteral("   [FINE] [NearbyDevices] Checking 10.0.0.2")));
            QVERIFY(lines[1].endsWith(QStringLiteral("   [FINE] [NearbyDevices] fine with error")));
            QCOMPARE(lines[2], QStringLiteral("e"));
        }
    }

    void qtCategoriesPrintWarningsOnly_data()
    {
        QTest::addColumn<bool>("verbose");
        QTest::newRow("INFO") << false;
        QTest::newRow("ALL") << true;
    }
    void qtCategoriesPrintWarningsOnly()
    {
        QFETCH(bool, verbose);
        setRootLogLevel(verbose);
        QVERIFY(!lcQtInternal().isDebugEnabled());
        QVERIFY(!lcQtInternal().isInfoEnabled());
        QVERIFY(lcQtInternal().isWarningEnabled());
        StdoutCapture capture;
        qCDebug(lcQtInternal, "handshake detail");
        qCInfo(lcQtInternal, "handshake info");
        qCWarning(lcQtInternal, "handshake failed");
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(QStringLiteral("[WARNING] [qt.network.ssl] handshake failed")));
    }

    void verboseFlagFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("verbose");
        QTest::newRow("none") << QStringList { QStringLiteral("orvanta") } << false;
        QTest::newRow("-v") << QStringList { QStringLiteral("orvanta"), QStringLiteral("-v") } << true;
        QTest::newRow("--verbose after others") << QStringList { QStringLiteral("orvanta"),
            QStringLiteral("/startup"), QStringLiteral("--verbose") }
                                                << true;
        QTest::newRow("-V") << QStringList { QStringLiteral("orvanta"), QStringLiteral("-V") } << false;
        QTest::newRow("-verbose") << QStringList { QStringLiteral("orvanta"), QStringLiteral("-verbose") }
                                  << false;
        QTest::newRow("--verbose=1") << QStringList { QStringLiteral("orvanta"),
            QStringLiteral("--verbose=1") }
                                     << false;
    }
    void verboseFlagFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, verbose);
        QCOMPARE(verboseLoggingRequested(arguments), verbose);
    }

    void logSafeRemovesLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Office PC"
                               << "Office PC";
        QTest::newRow("newline") << "PC\n2025-01-01 [WARNING] forged"
                                 << "PC 2025-01-01 [WARNING] forged";
        QTest::newRow("crlf") << "a\r\nb"
                              << "a  b";
        QTest::newRow("unicode separators") << QStringLiteral("a\u2028b\u2029c\u0085d") << "a b c d";
        QTest::newRow("tab stays") << "a\tb"
                                   << "a\tb";
    }
    void logSafeRemovesLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(logSafe(text), expected);
    }

    void recordTextFormsAreLoggedOnOneLine()
    {
        const Device peer { .ip = QStringLiteral("10.0.0.2"), .alias = QStringLiteral("Evil\nPC") };
        StdoutCapture capture;
        qCInfo(lcServer, "Registered %s", qUtf8Printable(logSafe(peer)));
        QCOMPARE(capture.lines().size(), 1);
    }

private:
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(TestLoggingPrinter)
#include "tst_logging_printer.moc"
