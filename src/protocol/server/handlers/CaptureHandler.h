#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST capture: a paired device asks for a capture of this computer.
QCoro::Task<HttpResponse> handleCapture(RouteContext route, HttpRequest &request);
