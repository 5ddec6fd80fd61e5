#include "protocol/client/HttpClientRequest.h"

#include "core/records/Device.h"

HttpClientRequest HttpClientRequest::toDevice(
    const Device &device, ApiRoute route, QByteArray body, const RouteQuery &query)
{
    HttpClientRequest request;
    request.method = apiRouteMethod(route).toLatin1();
    request.url = QUrl(deviceRouteUrl(route, device, query));
    request.expectedFingerprint = device.fingerprint;
    request.body = std::move(body);
    return request;
}
