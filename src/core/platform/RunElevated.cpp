#include "core/platform/RunElevated.h"

#include <QProcess>
#include <QStandardPaths>

#include <QCoro/QCoroProcess>

#include "core/logging/Loggers.h"

namespace {

// The error follows the message on a line of its own.
const QString kFailure = QStringLiteral("Could not run command as admin\n");

} // namespace

QString elevatedProgram()
{
    return QStringLiteral("powershell");
}

QStringList elevatedArguments(const QStringList &commands)
{
    const QString joined = commands.join(QStringLiteral(" & "));
    return { QStringLiteral("-Command"),
        QStringLiteral("Start-Process -Verb RunAs cmd.exe -Args '/c', '") + joined
            + QStringLiteral(" & echo. & pause'") };
}

QCoro::Task<void> runElevated(const QStringList &commands)
{
    // Without this check a missing program would only be noticed when the start times out.
    if (QStandardPaths::findExecutable(elevatedProgram()).isEmpty()) {
        qCWarning(lcCmdHelper).noquote() << kFailure + elevatedProgram() + QStringLiteral(" not found");
        co_return;
    }
    QProcess process;
    process.setProgram(elevatedProgram());
    process.setArguments(elevatedArguments(commands));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const bool started = co_await qCoro(process).start();
    if (!started) {
        qCWarning(lcCmdHelper).noquote() << kFailure + process.errorString();
        co_return;
    }
    // The user may take long to answer the elevation prompt and to read the output.
    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    if (process.exitStatus() == QProcess::CrashExit)
        qCWarning(lcCmdHelper).noquote() << kFailure + process.errorString();
}
