#include "core/platform/RunElevated.h"

#include <QProcess>

#include <QCoro/QCoroProcess>

#include "core/logging/Loggers.h"

QString elevatedProgram()
{
    return QStringLiteral("powershell");
}

QStringList elevatedArguments(const QStringList &commands)
{
    const QString joined = commands.join(QStringLiteral(" & "));
    return {QStringLiteral("-Command"),
            QStringLiteral("Start-Process -Verb RunAs cmd.exe -Args '/c', '") + joined
                + QStringLiteral(" & echo. & pause'")};
}

QCoro::Task<void> runElevated(const QStringList &commands)
{
    QProcess process;
    process.setProgram(elevatedProgram());
    process.setArguments(elevatedArguments(commands));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const bool started = co_await qCoro(process).start();
    if (!started) {
        qCWarning(lcCmdHelper).noquote() << "Could not run command as admin" << process.errorString();
        co_return;
    }
    // The user may take long to answer the elevation prompt and to read the output.
    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    if (process.exitStatus() == QProcess::CrashExit)
        qCWarning(lcCmdHelper).noquote() << "Could not run command as admin" << process.errorString();
}
