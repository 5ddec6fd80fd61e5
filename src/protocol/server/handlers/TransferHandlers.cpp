// The three transfer routes hand over to the incoming transfer, which keeps the session.

#include <stdexcept>

#include "protocol/server/RequestHandlers.h"
#include "protocol/server/handlers/CancelHandler.h"
#include "protocol/server/handlers/PreUploadHandler.h"
#include "protocol/server/handlers/UploadHandler.h"
#include "protocol/transfer/IncomingTransfer.h"

namespace {

// A server without an incoming transfer is a wiring fault, answered as an internal error.
IncomingTransfer &incomingTransfer(const RouteContext &route)
{
    IncomingTransfer *transfer = route.handlers->incomingTransfer();
    if (!transfer)
        throw std::logic_error("No incoming transfer is installed");
    return *transfer;
}

} // namespace

QCoro::Task<HttpResponse> handlePreUpload(RouteContext route, HttpRequest &request)
{
    co_return co_await incomingTransfer(route).handlePreUpload(request);
}

QCoro::Task<HttpResponse> handleUpload(RouteContext route, HttpRequest &request)
{
    co_return co_await incomingTransfer(route).handleUpload(request);
}

QCoro::Task<HttpResponse> handleCancel(RouteContext route, HttpRequest &request)
{
    co_return co_await incomingTransfer(route).handleCancel(request);
}
