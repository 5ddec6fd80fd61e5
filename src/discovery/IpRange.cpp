#include "discovery/IpRange.h"

#include <QList>

namespace {

std::optional<quint32> parseOctet(QStringView text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 255)
        return std::nullopt;
    return value;
}

struct PrivateBlock
{
    quint32 base;
    quint32 mask;
};

constexpr PrivateBlock kPrivateBlocks[] = {
    { 0x0A000000u, 0xFF000000u }, // 10.0.0.0/8
    { 0xAC100000u, 0xFFF00000u }, // 172.16.0.0/12
    { 0xC0A80000u, 0xFFFF0000u }, // 192.168.0.0/16
    { 0xA9FE0000u, 0xFFFF0000u }, // 169.254.0.0/16
};

std::optional<PrivateBlock> blockOf(quint32 address)
{
    for (const PrivateBlock &block : kPrivateBlocks) {
        if ((address & block.mask) == block.base)
            return block;
    }
    return std::nullopt;
}

} // namespace

QString IpRange::hostAt(quint32 offset) const
{
    return intToIp(start + offset);
}

std::optional<quint32> ipToInt(QStringView text)
{
    const QList<QStringView> pieces = text.trimmed().split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QStringView piece : pieces) {
        const std::optional<quint32> octet = parseOctet(piece);
        if (!octet)
            return std::nullopt;
        address = (address << 8) | *octet;
    }
    return address;
}

QString intToIp(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<quint32> exactIpToInt(QStringView text)
{
    if (text.trimmed().size() != text.size())
        return std::nullopt;
    return ipToInt(text);
}

bool isPrivateOrLinkLocal(quint32 address)
{
    return blockOf(address).has_value();
}

bool isLinkLocal(quint32 address)
{
    return (address & 0xFFFF0000u) == 0xA9FE0000u;
}

bool isPrivate(quint32 address)
{
    return isPrivateOrLinkLocal(address) && !isLinkLocal(address);
}

std::optional<IpRange> parseIpRange(QStringView text)
{
    const QList<QStringView> parts = text.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<quint32> start = ipToInt(parts[0]);
    if (!start)
        return std::nullopt;

    std::optional<quint32> end;
    const QStringView second = parts[1].trimmed();
    if (second.contains(u'.')) {
        end = ipToInt(second);
    } else if (const std::optional<quint32> lastOctet = parseOctet(second)) {
        end = (*start & 0xFFFFFF00u) | *lastOctet;
    }
    if (!end || *end < *start)
        return std::nullopt;

    const std::optional<PrivateBlock> block = blockOf(*start);
    if (!block || (*end & block->mask) != block->base)
        return std::nullopt;
    const IpRange range { *start, *end };
    if (range.size() > kMaxIpRangeHosts)
        return std::nullopt;
    return range;
}
