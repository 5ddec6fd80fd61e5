#include "protocol/client/HttpError.h"

HttpError::HttpError(Kind kind, const QString &message, QString url, std::optional<HttpReply> reply)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_url(std::move(url))
    , m_reply(std::move(reply))
{ }

std::optional<int> HttpError::status() const
{
    if (!m_reply)
        return std::nullopt;
    return m_reply->status;
}
