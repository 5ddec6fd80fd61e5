#pragma once

#include <exception>
#include <optional>
#include <variant>

#include <QCoro/QCoroTask>

#include "core/records/JsonText.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/ReadLimitedBody.h"

class HttpRequest;

// A JSON text read as a record, or nothing when it is not a JSON object or lacks what the record
// needs.
template <typename Record> std::optional<Record> decodeJsonBody(const QString &text)
{
    try {
        return fromJsonText<Record>(text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The request body (at most 65536 bytes) read as a record, or the answer it deserves:
// 413 "Request body too large" or 400 "Request body malformed" (also for bytes that are not
// UTF-8: what the caller sent is at fault, not this device).
template <typename Record> QCoro::Task<std::variant<Record, HttpResponse>> readJsonBody(HttpRequest &request)
{
    std::optional<QString> text;
    bool utf8 = true;
    try {
        text = co_await readLimitedBody(request);
    } catch (const NotUtf8Error &) {
        utf8 = false;
    }
    if (!utf8)
        co_return jsonError(400, QStringLiteral("Request body malformed"));
    if (!text)
        co_return jsonError(413, QStringLiteral("Request body too large"));
    std::optional<Record> record = decodeJsonBody<Record>(*text);
    if (!record)
        co_return jsonError(400, QStringLiteral("Request body malformed"));
    co_return std::move(*record);
}
