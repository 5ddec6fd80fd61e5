#pragma once

#include <QCoro/QCoroTask>

#include "protocol/server/RouteContext.h"
#include "protocol/server/http/HttpResponse.h"

class HttpRequest;

// POST pre-upload: a paired device announces the files it is about to send.
QCoro::Task<HttpResponse> handlePreUpload(RouteContext route, HttpRequest &request);
