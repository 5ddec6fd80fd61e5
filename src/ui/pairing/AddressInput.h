#pragma once

#include <optional>

#include <QString>

// What the user typed into the look-up by address: "IP" or "IP:port".
struct AddressInput
{
    QString ip;
    qint64 port = 0;

    bool operator==(const AddressInput &) const = default;
};

// The address is the text before the first ":", the port the part after it when that reads as a
// whole number, else `defaultPort`. Nothing for a text without an address, or with a port outside
// 1-65535.
std::optional<AddressInput> parseAddressInput(const QString &text, qint64 defaultPort);
