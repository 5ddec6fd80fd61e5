#pragma once

#include <optional>

#include <QString>

#include "protocol/security/CallerIdentity.h"

class HttpRequest;

// Who called, read off a request: its connection's remote address and the certificate the
// caller presented. What that proves is CallerIdentity's to decide.

// The caller's IP address as text (IPv4 as a plain dotted quad).
QString requestIp(const HttpRequest &request);

// Lower-case SHA-1 of the certificate the caller presented, or nothing when it presented none.
std::optional<QString> callerFingerprint(const HttpRequest &request);

CallerIdentity callerIdentity(const HttpRequest &request);
