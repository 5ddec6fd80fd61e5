#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST show: a second start of the program on this computer asks for the window (loopback only, with the
// instance token).
QCoro::Task<HttpResponse> handleShow(RouteContext route, HttpRequest &request);
