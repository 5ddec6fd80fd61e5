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

// The JSON text of a record as the answer.
template <typename Record> HttpResponse jsonRecordResponse(int status, const Record &record)
{
    return jsonResponse(status, record.toJson());
}
