#pragma once

#include <functional>

#include <QCoroTask>

#include "HttpResponse.h"

class HttpRequest;

// A route handler. It is started as soon as the request head has arrived, before any body byte is
// read, and may take as long as it needs (co_await anything). The request stays valid until the
// returned task finishes. An exception that escapes it is answered 500 "Internal Server Error"
// (an escaping HttpBodyError with its own status instead).
using HttpHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest &request)>;
