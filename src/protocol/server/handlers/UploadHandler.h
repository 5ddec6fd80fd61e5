#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST upload: the bytes of one announced file.
QCoro::Task<HttpResponse> handleUpload(RouteContext route, HttpRequest &request);
