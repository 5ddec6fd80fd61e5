#pragma once

// Small helpers for the network plumbing tests: running a command of the test namespace (ip, the
// private-bus script) and failing the test with its output when it fails.

#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace netinfra {

inline bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:" << text;
        return false;
    }
    return true;
}

// ip(1) in the test's own network namespace.
inline bool ip(const QString &arguments)
{
    return run(QStringLiteral("ip"), arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// scripts/lib/private-bus with one of its modes (--stop-avahi, --start-avahi).
inline bool privateBus(const QString &mode)
{
    const QString script
        = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/scripts/lib/private-bus");
    return run(script, { mode });
}

} // namespace netinfra
