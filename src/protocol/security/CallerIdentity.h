#pragma once

#include <optional>

#include <QString>

// Who is calling, as far as its request shows it: the address it called from and the certificate
// it presented in the TLS handshake. Trust is decided here and nowhere else: a fingerprint that a
// body claims, or that a paired record holds, counts for the caller only when the caller
// presented the certificate it belongs to (our clients always present theirs).
class CallerIdentity
{
public:
    CallerIdentity(QString ip, std::optional<QString> certificateFingerprint);

    // The caller's IP address as text (IPv4 as a plain dotted quad).
    const QString &ip() const { return m_ip; }
    // Lower-case SHA-1 of the certificate the caller presented, or nothing when it presented none.
    const std::optional<QString> &certificateFingerprint() const { return m_certificateFingerprint; }

    // Whether the caller proved to be the device with this fingerprint (letter case ignored).
    bool proves(const QString &fingerprint) const;

private:
    QString m_ip;
    std::optional<QString> m_certificateFingerprint;
};
