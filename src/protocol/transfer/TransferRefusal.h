#pragma once

#include <optional>

#include <QString>

// Why a transfer route refuses a request, as its answer says it: the status, the message and,
// where the route gives one, the code ("SESSION_INVALID", "TOKEN_INVALID", "WRITE_FAILED", ...).
struct TransferRefusal
{
    int status = 0;
    QString message;
    std::optional<QString> code;

    bool operator==(const TransferRefusal &) const = default;
};
