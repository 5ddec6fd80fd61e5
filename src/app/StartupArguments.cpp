#include "app/StartupArguments.h"

bool startsHidden(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}
