#include "protocol/server/handlers/ShowHandler.h"

#include "core/platform/Platform.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/RequestHandlers.h"
#include "protocol/server/ServerNotifier.h"
#include "protocol/server/http/HttpRequest.h"

QCoro::Task<HttpResponse> handleShow(RouteContext route, HttpRequest &request)
{
    RequestHandlers &handlers = *route.handlers;
    const std::optional<QString> token = request.queryValue(u"token");
    // Only another start of the program on this computer may bring the window forward.
    const bool allowed = token && *token == handlers.parts().preferences.instanceToken()
        && requestIp(request) == QLatin1String("127.0.0.1") && isDesktop();
    if (!allowed)
        co_return jsonResponse(403);
    Q_EMIT handlers.context().notifier().showWindowRequested();
    co_return jsonResponse(200);
}
