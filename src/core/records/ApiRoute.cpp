#include "core/records/ApiRoute.h"

#include <QUrl>

#include "core/records/Device.h"

QString apiRouteName(ApiRoute route)
{
    switch (route) {
    case ApiRoute::info:
        return QStringLiteral("info");
    case ApiRoute::hello:
        return QStringLiteral("hello");
    case ApiRoute::pair:
        return QStringLiteral("pair");
    case ApiRoute::notify:
        return QStringLiteral("notify");
    case ApiRoute::capture:
        return QStringLiteral("capture");
    case ApiRoute::preUpload:
        return QStringLiteral("preUpload");
    case ApiRoute::upload:
        return QStringLiteral("upload");
    case ApiRoute::cancel:
        return QStringLiteral("cancel");
    case ApiRoute::show:
        return QStringLiteral("show");
    }
    return QString();
}

QString apiRoutePath(ApiRoute route)
{
    static const QString prefix = QStringLiteral("/zunaro/remote/");
    if (route == ApiRoute::preUpload)
        return prefix + QStringLiteral("pre-upload");
    return prefix + apiRouteName(route);
}

QString apiRouteMethod(ApiRoute route)
{
    return route == ApiRoute::info ? QStringLiteral("GET") : QStringLiteral("POST");
}

QString toText(ApiRoute route)
{
    return QStringLiteral("ApiRoute.") + apiRouteName(route);
}

QString routeUrl(ApiRoute route, const QString &host, qint64 port)
{
    return QStringLiteral("https://") + host + QLatin1Char(':') + QString::number(port) + apiRoutePath(route);
}

QString deviceRouteUrl(ApiRoute route, const Device &device, const RouteQuery &query)
{
    QString url = routeUrl(route, device.ip, device.port);
    if (query.isEmpty())
        return url;
    QStringList pairs;
    pairs.reserve(query.size());
    for (const auto &[key, value] : query) {
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return url + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}
