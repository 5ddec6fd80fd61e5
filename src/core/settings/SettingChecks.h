#pragma once

#include <optional>

#include <QString>

// What a setting's stored value must pass. `problem` tells why a value cannot be used, or nothing
// when it can. A read gives the setting's default for such a value (and leaves it in the file for
// the user to see); a write refuses it, so the program never stores what it would not read back.
namespace SettingCheck {

struct AnyValue
{
    template <typename Stored> static std::optional<QString> problem(const Stored &) { return std::nullopt; }
};

// A TCP or UDP port: 1 to 65535.
struct PortNumber
{
    static std::optional<QString> problem(qint64 stored);
};

// A colour's 32-bit ARGB value: 0 to 0xFFFFFFFF.
struct ArgbColor
{
    static std::optional<QString> problem(qint64 stored);
};

} // namespace SettingCheck
