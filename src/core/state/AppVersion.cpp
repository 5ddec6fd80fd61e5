#include "core/state/AppVersion.h"

QString appVersion()
{
    return QStringLiteral(ORVANTA_VERSION);
}
