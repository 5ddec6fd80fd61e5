#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST pair: a pairing request.
QCoro::Task<HttpResponse> handlePair(RouteContext route, HttpRequest &request);
