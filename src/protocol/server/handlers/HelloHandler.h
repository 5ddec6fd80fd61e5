#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST hello: the mutual introduction. A caller that proves its fingerprint is registered as a nearby device
// and its paired record follows its new address; every caller gets this device's description.
QCoro::Task<HttpResponse> handleHello(RouteContext route, HttpRequest &request);
