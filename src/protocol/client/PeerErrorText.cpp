#include "protocol/client/PeerErrorText.h"

#include "protocol/client/HttpError.h"

namespace {

std::optional<QString> jsonText(const Json &object, const char *key)
{
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QString> answerText(const HttpReply &reply)
{
    const QString status = QString::number(reply.status);
    if (const Json *object = reply.jsonObject()) {
        const std::optional<QString> message = jsonText(*object, "message");
        if (!message)
            return std::nullopt;
        if (const std::optional<QString> code = jsonText(*object, "code"))
            return QStringLiteral("[%1/%2] %3").arg(status, *code, *message);
        return QStringLiteral("[%1] %2").arg(status, *message);
    }
    // A body that is not JSON is the peer's plain text; a JSON string is text as well.
    if (reply.json && reply.json->is_string())
        return QStringLiteral("[%1] %2").arg(status, QString::fromStdString(reply.json->get<std::string>()));
    if (!reply.json && !reply.body.isEmpty())
        return QStringLiteral("[%1] %2").arg(status, QString::fromUtf8(reply.body));
    return std::nullopt;
}

} // namespace

QString peerErrorText(const std::exception &error)
{
    if (const auto *httpError = dynamic_cast<const HttpError *>(&error)) {
        if (httpError->reply()) {
            if (const std::optional<QString> text = answerText(*httpError->reply()))
                return *text;
        }
        return httpError->message();
    }
    return QString::fromUtf8(error.what());
}

QString peerErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return peerErrorText(failure);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
