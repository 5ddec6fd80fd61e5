#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class HttpRequest;

// The most a JSON request body may hold.
inline constexpr qint64 kMaxJsonBodyBytes = 65536;

// The request body as text, or nothing when it is larger than 65536 bytes: at once when
// Content-Length declares more, otherwise as soon as more has arrived (the rest is left unread).
// A body of exactly 65536 bytes is read. Throws when the body is not valid UTF-8 or the reading
// fails, which the server answers with 500.
QCoro::Task<std::optional<QString>> readLimitedBody(HttpRequest &request);

// Strict UTF-8 (a byte-order mark is kept as a character); throws std::runtime_error otherwise.
QString decodeStrictUtf8(const QByteArray &bytes);
