#pragma once

#include <exception>

#include <QString>

// The text of a failed peer request for logs and notices: a peer's error answer reads
// "[409/SESSION_INVALID] No session" (or "[409] No session" without a code, "[404] Route not
// found" for a plain-text body); any other failure reads as the error's own text.
QString peerErrorText(const std::exception &error);
QString peerErrorText(const std::exception_ptr &error);
