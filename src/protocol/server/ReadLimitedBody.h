#pragma once

#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>
#include <QString>

class HttpRequest;

// The most a JSON request body may hold.
inline constexpr qint64 kMaxJsonBodyBytes = 65536;

// Bytes that are not valid UTF-8 where text was expected.
class NotUtf8Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The request body as text, or nothing when it is larger than 65536 bytes: at once when
// Content-Length declares more, otherwise as soon as more has arrived (the rest is left unread).
// A body of exactly 65536 bytes is read. Throws NotUtf8Error when the body is not valid UTF-8,
// and HttpBodyError when the reading fails.
QCoro::Task<std::optional<QString>> readLimitedBody(HttpRequest &request);

// Strict UTF-8 (a byte-order mark is kept as a character); throws NotUtf8Error otherwise.
QString decodeStrictUtf8(const QByteArray &bytes);
