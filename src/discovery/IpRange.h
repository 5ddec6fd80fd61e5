#pragma once

#include <optional>

#include <QString>
#include <QStringView>

// An inclusive range of IPv4 addresses inside one private or link-local block. Hosts are
// computed on demand, so a range is cheap to hold whatever its size.
struct IpRange
{
    quint32 start = 0;
    quint32 end = 0;

    // Number of addresses, start and end included.
    quint32 size() const { return end - start + 1; }
    // The address at the given offset from start (0 <= offset < size()).
    QString hostAt(quint32 offset) const;

    bool operator==(const IpRange &) const = default;
};

// The program scans a local network, not the internet: larger ranges are refused.
inline constexpr quint32 kMaxIpRangeHosts = 4096;

// Dotted decimal with four octets of 0 to 255 (blanks around the text allowed).
std::optional<quint32> ipToInt(QStringView text);
QString intToIp(quint32 address);
// The same without blanks around it: for addresses that peers hand us.
std::optional<quint32> exactIpToInt(QStringView text);

// 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16.
bool isPrivate(quint32 address);
// 169.254.0.0/16.
bool isLinkLocal(quint32 address);

// True for 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16 and the link-local 169.254.0.0/16.
bool isPrivateOrLinkLocal(quint32 address);

// Reads "a.b.c.d-e" (the range ends at host e of the start's /24) or "a.b.c.d-a.b.c.e", with
// blanks allowed around both parts. Gives nothing for text that does not parse, an end below the
// start, a range that leaves its private or link-local block, or one above kMaxIpRangeHosts.
std::optional<IpRange> parseIpRange(QStringView text);
