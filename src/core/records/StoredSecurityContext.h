#pragma once

#include <QString>

// This device's identity. Keys and certificates are one-line base64 bodies of their DER form.
struct StoredSecurityContext
{
    QString privateKey;
    QString certificate;
    QString certificateHash;

    bool operator==(const StoredSecurityContext &) const = default;

    static constexpr char typeName[] = "StoredSecurityContext";
    // The private key never appears in it.
    QString toString() const;
};

size_t qHash(const StoredSecurityContext &context, size_t seed = 0) noexcept;
