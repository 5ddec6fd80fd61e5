#pragma once

#include <optional>

#include <QString>

class HttpRequest;

// Who is calling, as far as a request shows it. Trust is decided here and nowhere else: a
// fingerprint that a body claims counts only when the caller presented the certificate it
// belongs to in the TLS handshake (our clients always present theirs).

// The caller's IP address as text (IPv4 as a plain dotted quad).
QString requestIp(const HttpRequest &request);

// Lower-case SHA-1 of the certificate the caller presented, or nothing when it presented none.
std::optional<QString> callerFingerprint(const HttpRequest &request);

// Whether the caller proved to be the device with this fingerprint (letter case ignored).
bool callerProvesFingerprint(const HttpRequest &request, const QString &fingerprint);
