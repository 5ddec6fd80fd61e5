#pragma once

#include <initializer_list>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// A program on one host of scripts/lib/two-hosts, with a home folder of its own. What it prints
// on standard output are its events, read line by line; standard error is its log, shown with the
// events when an awaited event does not come.
class HostProcess
{
public:
    explicit HostProcess(const QString &host)
        : m_host(host)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_output += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_output.indexOf('\n')) >= 0) {
                m_lines.append(QString::fromUtf8(m_output.left(end)));
                m_output.remove(0, end + 1);
            }
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
            [this] { m_log += m_process.readAllStandardError(); });
    }

    // Closing its input asks the program to end; one that does not is killed.
    ~HostProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                kill();
        }
    }

    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;

    QString home() const { return m_home.path(); }

    void start(const QStringList &command,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(
            qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/on-host"));
        m_process.setArguments(QStringList { m_host } + command);
        m_process.setProcessEnvironment(environment);
        m_process.start();
    }

    // The first line at or after the read position that matches; the position moves past it.
    // Shows what happened when none comes in time.
    QRegularExpressionMatch expect(const QString &pattern, int timeoutMs = 60000)
    {
        const QRegularExpression expression(QStringLiteral("^") + pattern + QStringLiteral("$"));
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            for (; m_next < m_lines.size(); ++m_next) {
                const QRegularExpressionMatch match = expression.match(m_lines[m_next]);
                if (match.hasMatch()) {
                    ++m_next;
                    return match;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                break;
            QTest::qWait(50);
        }
        showWhatHappened();
        return {};
    }

    // Waits until any line so far matches, wherever the read position is; shows what happened
    // when none does in time.
    bool awaitSeen(const QString &pattern, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!saw(pattern)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                showWhatHappened();
                return false;
            }
            QTest::qWait(50);
        }
        return true;
    }

    // Whether any line so far matches, wherever the read position is.
    bool saw(const QString &pattern) const
    {
        const QRegularExpression expression(QStringLiteral("^") + pattern + QStringLiteral("$"));
        for (const QString &line : m_lines) {
            if (expression.match(line).hasMatch())
                return true;
        }
        return false;
    }

    void send(const QString &command) { m_process.write(command.toUtf8() + '\n'); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

    void showWhatHappened() const
    {
        qWarning().noquote() << "--- host" << m_host << "events:\n" << m_lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "--- host" << m_host << "log (last lines):\n"
                             << QString::fromUtf8(m_log.right(6000));
    }

    // After a failed test function: what every host printed, since either side may hold the reason.
    static void showWhatHappenedOnFailure(std::initializer_list<const HostProcess *> hosts)
    {
        if (!QTest::currentTestFailed())
            return;
        for (const HostProcess *host : hosts) {
            if (host)
                host->showWhatHappened();
        }
    }

private:
    QString m_host;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
    QStringList m_lines;
    qsizetype m_next = 0;
};
