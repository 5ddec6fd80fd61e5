#pragma once

#include <QString>

#include "core/records/RegisterDto.h"

class IncomingTransfer;
class RequestHandlers;

// What every route handler is given: the shared handler state and the name, own fingerprint
// and port the server was started with.
struct RouteContext
{
    RequestHandlers *handlers = nullptr;
    QString alias;
    QString fingerprint;
    qint64 port = 0;
};

// This device's description in the server's answers, built afresh for each answer.
RegisterDto ownServerDescription(const RouteContext &route);

// The incoming transfer the transfer routes hand over to. A server without one is a wiring fault:
// throws std::logic_error, which the route answers as an internal error.
IncomingTransfer &incomingTransferOf(const RouteContext &route);
