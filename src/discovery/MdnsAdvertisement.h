#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What this device puts into its DNS-SD advertisement.

inline const QString kMdnsServiceType = QStringLiteral("_zunaro-plimtar._tcp");

// The longest instance name the daemon accepts, in UTF-8 bytes (one DNS label).
inline constexpr qsizetype kMdnsMaxNameBytes = 63;

// The device name as it is (blanks included), "Orvanta" when it is blank, cut at a character
// boundary to the longest prefix that fits in one DNS label.
QString mdnsServiceName(const QString &deviceName);

// The IPv4 texts among `localIps` in their order, joined by ","; stops before the text would
// exceed 251 characters, so that "ip4=" and the value fit in one 255-byte TXT string. Empty
// when there is nothing to announce.
QString joinIpv4Txt(const QList<QString> &localIps);

// "v", "fp" and, when there are addresses, "ip4", in this order.
QList<QPair<QString, QString>> mdnsTxtAttributes(
    const QString &protocolVersion, const QString &fingerprint, const QList<QString> &localIps);
