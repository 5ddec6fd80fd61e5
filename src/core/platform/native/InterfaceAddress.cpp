#include "core/platform/native/InterfaceAddress.h"

QVariantMap InterfaceAddress::toMap() const
{
    return {
        { QStringLiteral("address"), address },
        { QStringLiteral("interfaceName"), interfaceName },
        { QStringLiteral("interfaceIndex"), interfaceIndex },
        { QStringLiteral("prefixLength"), prefixLength ? QVariant(*prefixLength) : QVariant() },
        { QStringLiteral("isUp"), isUp },
        { QStringLiteral("isPreferred"), isPreferred },
    };
}
