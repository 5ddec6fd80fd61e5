#include "app/ProgramRestart.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/StartupArguments.h"

namespace {

bool s_restartRequested = false;

} // namespace

void requestRestartAfterExit()
{
    s_restartRequested = true;
}

bool isRestartAfterExitRequested()
{
    return s_restartRequested;
}

QStringList restartArguments(const QStringList &arguments)
{
    QStringList kept;
    for (const QString &argument : arguments) {
        if (!startsHidden({ argument }))
            kept << argument;
    }
    return kept;
}

bool startProgramAgain(const QStringList &arguments)
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments(arguments));
}
