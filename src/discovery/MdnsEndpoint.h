#pragma once

#include <QString>

// Where a browsed service was verified to answer: the address a hello succeeded at (or where the
// same device was already registered), the service's port and the fingerprint it stands for.
struct MdnsEndpoint
{
    QString ip;
    qint64 port = 0;
    QString fingerprint;

    bool operator==(const MdnsEndpoint &) const = default;
};
