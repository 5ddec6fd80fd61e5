#pragma once

#include <functional>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "PatternWindow.h"

// What the two-host capture tests share: a peer process on one host of scripts/lib/two-hosts,
// read line by line, and the pictures B's screen shows.

inline const QString kHostBIp = QStringLiteral("10.77.0.2");
inline const QString kFingerprint = QStringLiteral("([0-9a-f]{40})");

class PeerProcess
{
public:
    PeerProcess(const QString &program, const QString &host, const QString &name, const QStringList &options,
        bool underXvfb)
        : m_host(host)
    {
        QStringList arguments { host };
        if (underXvfb)
            arguments << QStringLiteral("xvfb-run") << QStringLiteral("-a") << QStringLiteral("-s")
                      << QStringLiteral("-screen 0 1280x800x24");
        arguments << program << QStringLiteral("--home") << m_home.path() << QStringLiteral("--alias")
                  << name;
        m_process.setProgram(
            qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/on-host"));
        m_process.setArguments(arguments + options);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (underXvfb)
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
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
        m_process.start();
    }

    ~PeerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    // The first line at or after the read position that matches; the position moves past it.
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

    // Waits until any line so far matches, wherever the read position is; shows the events and
    // the log when none does in time.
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
    QString galleryFile(const QString &name) const
    {
        return m_home.path() + QStringLiteral("/data/Orvanta/Gallery/") + name;
    }

    QString fingerprint;
    qint64 port = 0;

private:
    void showWhatHappened() const
    {
        qWarning().noquote() << "--- host" << m_host << "events:\n" << m_lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "--- host" << m_host << "log:\n" << QString::fromUtf8(m_log.right(6000));
    }

    QString m_host;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
    QStringList m_lines;
    qsizetype m_next = 0;
};

// The first pixel of the picture that differs from expected(x, y), described; empty when none.
inline QString firstDifference(const QImage &picture, const std::function<QRgb(int x, int y)> &expected)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = expected(x, y) | 0xff000000u;
            if (line[x] != want)
                return QStringLiteral("pixel %1,%2 is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(line[x] & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(want & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// What B's screen shows: the desktop's pattern with the active window's in front.
inline const QRect kFrontWindow(100, 60, 320, 200);
inline QRgb screenOfB(int x, int y)
{
    if (kFrontWindow.contains(x, y))
        return PatternWindow::colourAt(
            PatternWindow::Kind::Window, x - kFrontWindow.x(), y - kFrontWindow.y());
    return PatternWindow::colourAt(PatternWindow::Kind::Desktop, x, y);
}
