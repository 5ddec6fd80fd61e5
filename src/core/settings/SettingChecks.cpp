#include "core/settings/SettingChecks.h"

namespace SettingCheck {

std::optional<QString> PortNumber::problem(qint64 stored)
{
    if (stored >= 1 && stored <= 65535)
        return std::nullopt;
    return QStringLiteral("%1 is no port number").arg(stored);
}

std::optional<QString> ArgbColor::problem(qint64 stored)
{
    if (stored >= 0 && stored <= 0xFFFFFFFFLL)
        return std::nullopt;
    return QStringLiteral("%1 is no 32-bit colour").arg(stored);
}

} // namespace SettingCheck
