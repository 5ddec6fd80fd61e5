#include "discovery/MdnsAdvertisement.h"

#include <utility>

#include "discovery/IpRange.h"

namespace {

constexpr qsizetype kMaxIpv4TxtLength = 251;

bool isIpv4Text(const QString &text)
{
    return text.trimmed() == text && ipToInt(text).has_value();
}

// UTF-16 units and UTF-8 bytes of the character at `i` (a lone surrogate is written as the
// three-byte replacement character).
std::pair<qsizetype, qsizetype> characterAt(const QString &text, qsizetype i)
{
    const char16_t unit = text.at(i).unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return { 2, 4 };
    if (unit < 0x80)
        return { 1, 1 };
    if (unit < 0x800)
        return { 1, 2 };
    return { 1, 3 };
}

} // namespace

QString mdnsServiceName(const QString &deviceName)
{
    if (deviceName.trimmed().isEmpty())
        return QStringLiteral("Orvanta");
    // The daemon refuses a longer name outright; a shortened name still says whose it is.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < deviceName.size();) {
        const auto [units, length] = characterAt(deviceName, i);
        if (bytes + length > kMdnsMaxNameBytes)
            return deviceName.left(i);
        bytes += length;
        i += units;
    }
    return deviceName;
}

QString joinIpv4Txt(const QList<QString> &localIps)
{
    QString joined;
    for (const QString &ip : localIps) {
        if (!isIpv4Text(ip))
            continue;
        const qsizetype length = joined.isEmpty() ? ip.size() : joined.size() + 1 + ip.size();
        if (length > kMaxIpv4TxtLength)
            break;
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += ip;
    }
    return joined;
}

QList<QPair<QString, QString>> mdnsTxtAttributes(
    const QString &protocolVersion, const QString &fingerprint, const QList<QString> &localIps)
{
    QList<QPair<QString, QString>> txt {
        { QStringLiteral("v"), protocolVersion },
        { QStringLiteral("fp"), fingerprint },
    };
    const QString ip4 = joinIpv4Txt(localIps);
    if (!ip4.isEmpty())
        txt.append({ QStringLiteral("ip4"), ip4 });
    return txt;
}
