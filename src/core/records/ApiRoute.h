#pragma once

#include <array>
#include <utility>

#include <QList>
#include <QString>

struct Device;

// The routes of the peer protocol, in the order the server registers them.
enum class ApiRoute { info, hello, pair, notify, capture, preUpload, upload, cancel, show };

inline constexpr std::array<ApiRoute, 9> kAllApiRoutes
    = { ApiRoute::info, ApiRoute::hello, ApiRoute::pair, ApiRoute::notify, ApiRoute::capture,
          ApiRoute::preUpload, ApiRoute::upload, ApiRoute::cancel, ApiRoute::show };

QString apiRouteName(ApiRoute route);
// The full path, e.g. "/zunaro/remote/pre-upload".
QString apiRoutePath(ApiRoute route);
// "GET" for info, "POST" for every other route.
QString apiRouteMethod(ApiRoute route);
// "ApiRoute.preUpload"
QString toText(ApiRoute route);

// "https://<host>:<port><path>", for an address that is not yet a Device.
QString routeUrl(ApiRoute route, const QString &host, qint64 port);

// Query entries in the order they are to appear.
using RouteQuery = QList<std::pair<QString, QString>>;

// "https://<ip>:<port><path>", then "?" and key=value pairs joined by "&" in the given order.
// Keys and values are percent-encoded, so a value from a peer cannot add or change parameters.
// The text parses back with QUrl(text) without losing the encoding.
QString deviceRouteUrl(ApiRoute route, const Device &device, const RouteQuery &query = {});
