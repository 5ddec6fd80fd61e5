#include "protocol/server/JsonResponse.h"

#include "core/records/JsonWriting.h"

HttpResponse jsonResponse(int status, const std::optional<Json> &value, const std::optional<QString> &message,
    const std::optional<QString> &code)
{
    HttpResponse response;
    response.status = status;
    response.contentType = QByteArrayLiteral("application/json");
    if (message) {
        Json body = Json::object();
        body["message"] = JsonWrite::text(*message);
        if (code)
            body["code"] = JsonWrite::text(*code);
        response.body = jsonBytes(body);
    } else if (value) {
        response.body = jsonBytes(*value);
    } else {
        response.body = QByteArrayLiteral("{}");
    }
    return response;
}

HttpResponse jsonError(int status, const QString &message, const std::optional<QString> &code)
{
    return jsonResponse(status, std::nullopt, message, code);
}

HttpResponse tooManyRequests()
{
    HttpResponse response = jsonError(429, QStringLiteral("Too many requests"));
    response.readNextAfter = std::chrono::seconds(1);
    return response;
}
