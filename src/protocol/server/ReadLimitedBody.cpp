#include "protocol/server/ReadLimitedBody.h"

#include <QStringDecoder>

#include "protocol/server/http/HttpRequest.h"

QString decodeStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw NotUtf8Error("The request body is not valid UTF-8");
    return text;
}

QCoro::Task<std::optional<QString>> readLimitedBody(HttpRequest &request)
{
    // The route's own limit is the same cap; asking for it here keeps the rule where it is used.
    if (request.declaredBodySize() > kMaxJsonBodyBytes)
        co_return std::nullopt;
    const std::optional<QByteArray> body = co_await request.readBody();
    if (!body || body->size() > kMaxJsonBodyBytes)
        co_return std::nullopt;
    co_return decodeStrictUtf8(*body);
}
