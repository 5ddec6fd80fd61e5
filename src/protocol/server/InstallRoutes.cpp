#include "protocol/server/InstallRoutes.h"

#include "core/records/ApiRoute.h"
#include "protocol/server/ReadLimitedBody.h"
#include "protocol/server/RouteContext.h"
#include "protocol/server/handlers/CancelHandler.h"
#include "protocol/server/handlers/CaptureHandler.h"
#include "protocol/server/handlers/HelloHandler.h"
#include "protocol/server/handlers/InfoHandler.h"
#include "protocol/server/handlers/NotifyHandler.h"
#include "protocol/server/handlers/PairHandler.h"
#include "protocol/server/handlers/PreUploadHandler.h"
#include "protocol/server/handlers/ShowHandler.h"
#include "protocol/server/handlers/UploadHandler.h"
#include "protocol/server/http/HttpServer.h"

namespace {

using RouteHandler = QCoro::Task<HttpResponse> (*)(RouteContext, HttpRequest &);

struct RouteEntry
{
    ApiRoute route;
    RouteHandler handler;
    qint64 bodyLimit;
};

constexpr qint64 kNoBody = 0;

} // namespace

void installRoutes(RequestHandlers &handlers, const QString &alias, const QString &fingerprint, qint64 port,
    HttpServer &router)
{
    const RouteContext context {
        .handlers = &handlers, .alias = alias, .fingerprint = fingerprint, .port = port
    };
    // The order in which the routes are registered.
    const RouteEntry routes[] = {
        { ApiRoute::info, &handleInfo, kNoBody },
        { ApiRoute::hello, &handleHello, kMaxJsonBodyBytes },
        { ApiRoute::pair, &handlePair, kMaxJsonBodyBytes },
        { ApiRoute::notify, &handleNotify, kMaxJsonBodyBytes },
        { ApiRoute::capture, &handleCapture, kMaxJsonBodyBytes },
        // Read whole before the sender is known, so it gets the same cap as the other JSON bodies.
        { ApiRoute::preUpload, &handlePreUpload, kMaxJsonBodyBytes },
        { ApiRoute::upload, &handleUpload, HttpServer::UnlimitedBody },
        { ApiRoute::cancel, &handleCancel, kNoBody },
        { ApiRoute::show, &handleShow, kNoBody },
    };
    for (const RouteEntry &entry : routes) {
        router.addRoute(
            apiRouteMethod(entry.route).toLatin1(), apiRoutePath(entry.route),
            [context, handler = entry.handler](HttpRequest &request) { return handler(context, request); },
            entry.bodyLimit);
    }
}
