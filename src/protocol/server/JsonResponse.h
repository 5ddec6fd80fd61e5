#pragma once

#include <optional>

#include <QString>

#include <nlohmann/json.hpp>

#include "core/records/JsonFwd.h"
#include "protocol/server/http/HttpResponse.h"

// A JSON answer of the peer protocol, content type "application/json". With a message the body
// is {"message": message} (then "code": code when given); else with a value its JSON text (a
// record's object, or a text such as "OK" as a JSON string); else "{}".
HttpResponse jsonResponse(int status, const std::optional<Json> &value = std::nullopt,
    const std::optional<QString> &message = std::nullopt, const std::optional<QString> &code = std::nullopt);

// The error form: {"message": message} with an optional "code" (upper case with underscores).
HttpResponse jsonError(int status, const QString &message, const std::optional<QString> &code = std::nullopt);

// The answer to a caller past its rate limit: 429 "Too many requests". Its connection reads the
// next request only a second later, so that a client asking back to back on a kept connection
// gets about one answer a second instead of keeping the server busy for everyone else.
HttpResponse tooManyRequests();

// The JSON text of a record as the answer.
template <typename Record> HttpResponse jsonRecordResponse(int status, const Record &record)
{
    return jsonResponse(status, record.toJson());
}
