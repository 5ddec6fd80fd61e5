#include "ui/pairing/AddressInput.h"

#include <QStringList>

std::optional<AddressInput> parseAddressInput(const QString &text, qint64 defaultPort)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    const QString ip = parts.first().trimmed();
    if (ip.isEmpty())
        return std::nullopt;
    qint64 port = defaultPort;
    if (parts.size() > 1) {
        bool ok = false;
        const qint64 typed = parts.at(1).trimmed().toLongLong(&ok);
        if (ok)
            port = typed;
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return AddressInput { .ip = ip, .port = port };
}
