#pragma once

#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/records/JsonFwd.h"
#include <nlohmann/json.hpp>

// A peer's answer as the HTTP client received it.
struct HttpReply
{
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The body decoded from JSON, when it is JSON.
    std::optional<Json> json;
    // Lower-case SHA-1 of the certificate the server presented for this exchange; empty when
    // none is known.
    QString peerFingerprint;

    // The decoded body when it is a JSON object.
    const Json *jsonObject() const { return json && json->is_object() ? &*json : nullptr; }
};
