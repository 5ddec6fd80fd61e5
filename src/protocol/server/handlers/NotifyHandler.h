#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST notify: a paired device reports on a capture it was asked for.
QCoro::Task<HttpResponse> handleNotify(RouteContext route, HttpRequest &request);
