#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// GET info: who this device is (rate limited per caller). With "announce" the caller asks to be looked at in
// turn.
QCoro::Task<HttpResponse> handleInfo(RouteContext route, HttpRequest &request);
