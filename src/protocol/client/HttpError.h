#pragma once

#include <optional>
#include <stdexcept>

#include <QString>

#include "protocol/client/HttpReply.h"

// A request to a peer failed. kind() tells how; a peer's answer outside 200-299 comes as
// Kind::status and carries the reply, so callers can read the peer's error body.
class HttpError : public std::runtime_error
{
public:
    enum class Kind {
        connection, // no exchange could be made: refused, unreachable, TLS handshake failed or refused
        timeout, // a connect, send or receive limit passed
        status, // the peer answered with a status outside 200-299
        canceled, // the request's cancel handle was used
        other, // anything else on the way (the connection broke mid-exchange, ...)
    };

    HttpError(Kind kind, const QString &message, QString url, std::optional<HttpReply> reply = std::nullopt);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString url() const { return m_url; }
    const std::optional<HttpReply> &reply() const { return m_reply; }
    // The answer's status, or nothing when no answer came.
    std::optional<int> status() const;

    bool isConnectionFailure() const { return m_kind == Kind::connection; }

private:
    Kind m_kind;
    QString m_message;
    QString m_url;
    std::optional<HttpReply> m_reply;
};
