#pragma once

#include <QString>

// This device's identity. Keys and certificates are one-line base64 bodies of their DER form.
struct StoredSecurityContext
{
    QString privateKey;
    QString certificate;
    QString certificateHash;

    bool operator==(const StoredSecurityContext &) const = default;
};
