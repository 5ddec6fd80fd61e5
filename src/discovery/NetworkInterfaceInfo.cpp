#include "discovery/NetworkInterfaceInfo.h"

namespace {

QVariant required(const QVariantMap &map, const QString &key, QMetaType::Type type, bool nullable = false)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        throw std::invalid_argument(QStringLiteral("Interface address lacks \"%1\"").arg(key).toStdString());
    if (nullable && (found->isNull() || !found->isValid()))
        return {};
    const int actual = found->metaType().id();
    const bool integral = type == QMetaType::Int
        && (actual == QMetaType::Int || actual == QMetaType::LongLong || actual == QMetaType::UInt);
    if (actual != type && !integral) {
        throw std::invalid_argument(QStringLiteral("Interface address has \"%1\" of type %2")
                                        .arg(key, QString::fromLatin1(found->typeName()))
                                        .toStdString());
    }
    return *found;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

NetworkInterfaceInfo NetworkInterfaceInfo::fromMap(const QVariantMap &map)
{
    const QVariant prefix = required(map, QStringLiteral("prefixLength"), QMetaType::Int, true);
    return NetworkInterfaceInfo {
        .address = required(map, QStringLiteral("address"), QMetaType::QString).toString(),
        .interfaceName = required(map, QStringLiteral("interfaceName"), QMetaType::QString).toString(),
        .interfaceIndex = required(map, QStringLiteral("interfaceIndex"), QMetaType::Int).toInt(),
        .prefixLength = prefix.isValid() ? std::optional<int>(prefix.toInt()) : std::nullopt,
        .isUp = required(map, QStringLiteral("isUp"), QMetaType::Bool).toBool(),
        .isPreferred = required(map, QStringLiteral("isPreferred"), QMetaType::Bool).toBool(),
    };
}

QString NetworkInterfaceInfo::toString() const
{
    return QStringLiteral("%1/%2 (%3 #%4, up: %5, preferred: %6)")
        .arg(address, prefixLength ? QString::number(*prefixLength) : QStringLiteral("null"), interfaceName)
        .arg(interfaceIndex)
        .arg(flag(isUp), flag(isPreferred));
}
