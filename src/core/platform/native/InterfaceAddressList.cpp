#include "core/platform/native/InterfaceAddressList.h"

#include <QDeadlineTimer>
#include <QNetworkInterface>

QList<InterfaceAddress> listInterfaceAddresses()
{
    QList<InterfaceAddress> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            InterfaceAddress item;
            item.address = entry.ip().toString();
            item.interfaceName = interface.name();
            item.interfaceIndex = interface.index();
            if (entry.prefixLength() >= 0)
                item.prefixLength = entry.prefixLength();
            item.netmask = entry.netmask().toString();
            item.isUp = flags.testFlag(QNetworkInterface::IsUp);
            item.isRunning = flags.testFlag(QNetworkInterface::IsRunning);
            item.isLoopback = flags.testFlag(QNetworkInterface::IsLoopBack);
            item.isMulticast = flags.testFlag(QNetworkInterface::CanMulticast);
            item.isPointToPoint = flags.testFlag(QNetworkInterface::IsPointToPoint);
            item.isPreferred = !entry.preferredLifetime().hasExpired();
            result.append(item);
        }
    }
    return result;
}
