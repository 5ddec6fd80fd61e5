#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST cancel: a peer ends a transfer session.
QCoro::Task<HttpResponse> handleCancel(RouteContext route, HttpRequest &request);
